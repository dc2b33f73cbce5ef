#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#include "Desktop/Console.h"
#include "Desktop/SimulatedDevice.h"
#include "Desktop/Terminal.h"
#include "Platform/Data/CommandLine.h"
#include "Platform/Engine/Engine.h"
#include "Scripts/Main/AppSettings.h"

namespace {

using std::chrono::steady_clock;

constexpr int enteredStatus = 0;
constexpr int notEnteredStatus = 1;

struct Options {
  std::string app;
  std::string settings;
  std::string data;
  std::string device;
  bool headless = false;
};

class SteadyClock final : public Clock {
  Duration Now() const override { return steady_clock::now() - start; }

  const steady_clock::time_point start = steady_clock::now();
};

std::atomic<bool> quitSignaled = false;

void HandleSignals() {
  for (const int signal : {SIGINT, SIGTERM}) {
    std::signal(signal, [](int) {
      quitSignaled = true;
      Console::StopWaitingForReader();
    });
  }
  // A closed pipe and a full disk are errors to handle, not reasons to die.
  for (const int signal : {SIGPIPE, SIGXFSZ}) std::signal(signal, SIG_IGN);
}

// Otherwise the first file that we open would be taken for a missing standard stream.
void FillClosedStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) < 0) open("/dev/null", O_RDWR);
  }
}

template <class Reader>
void ReadJsonFile(const Path& file, Reader read) {
  const std::string text = ReadFile(file);
  WithContext(file.string(), [&] { read(Json::Parse(text)); });
}

NetworkPolicy LoadSettings(const Path& file) {
  NetworkPolicy network;
  ReadJsonFile(file, [&](const Json& json) {
    AppSettings::Load(json);
    json.AllowOnly(
        {"serverUrl", "appKey", "hmacKey", "emailAddr", "eventTokens", "caFile", "allowCleartext"});
    json.Read("allowCleartext", network.allowCleartext);
    if (const auto caFile = json.Find("caFile")) {
      network.caFile = file.parent_path() / caFile->As<std::string>();
      if (!is_regular_file(network.caFile)) caFile->Reject("there is no such file");
    }
  });
  return network;
}

// The lock goes with the process, however that ends.
std::unique_ptr<OpenFile> LockDataFolder(const Path& folder) {
  std::error_code error;
  if (create_directories(folder, error); error) throw std::system_error(error, folder.string());
  auto lock = std::make_unique<OpenFile>(folder / "launcher.lock", O_RDWR | O_CREAT);
  if (flock(lock->Descriptor(), LOCK_EX | LOCK_NB) != 0) {
    throw std::runtime_error(folder.string() + ": another launcher is using this data folder");
  }
  return lock;
}

std::unique_ptr<FrontEnd> OpenFrontEnd(bool headless) {
  if (headless) return std::make_unique<Terminal>();
  const Path programs = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  void* library = dlopen((programs / "../lib/liblauncher-window.so").c_str(), RTLD_NOW);
  void* entry = library ? dlsym(library, "OpenWindow") : nullptr;
  if (!entry) throw std::runtime_error(dlerror());
  return std::unique_ptr<FrontEnd>(reinterpret_cast<decltype(&OpenWindow)>(entry)());
}

void RunFrames(Engine& engine, FrontEnd& frontEnd) {
  steady_clock::time_point frameStart = steady_clock::now();
  while (true) {
    frontEnd.TakeInput();
    if (quitSignaled || engine.IsQuitRequested()) return;
    engine.RunFrame();
    frontEnd.Present();

    // After a late frame the next begins at once, with no attempt to catch up.
    const Duration length =
        Duration(std::chrono::seconds(1)) / std::max(engine.screen.targetFrameRate, 1);
    frameStart = std::max(frameStart + length, steady_clock::now());
    std::this_thread::sleep_until(frameStart);
  }
}

int Launch(const Options& options) {
  const SteadyClock clock;
  const NetworkPolicy network = LoadSettings(options.settings);
  DeviceProfile profile;
  if (!options.device.empty())
    ReadJsonFile(options.device, [&](const Json& json) { profile.ReadJson(json); });
  const auto lock = LockDataFolder(options.data);

  HostLog::SetOutput(Console::WriteLog);
  const SimulatedDevice device(profile, options.data);
  Engine engine({.clock = clock,
                 .services = device.GetServices(),
                 .appFolder = options.app,
                 .dataFolder = options.data,
                 .network = network,
                 .screenSize = profile.screen,
                 .randomSeed = std::random_device()()});
  const std::unique_ptr<FrontEnd> frontEnd = OpenFrontEnd(options.headless);
  engine.Start();
  RunFrames(engine, *frontEnd);
  return engine.stage.HasLeftFirstScene() ? enteredStatus : notEnteredStatus;
}

}  // namespace

int main(int argc, char** argv) {
  FillClosedStreams();
  HandleSignals();

  Options options;
  CLI::App command("Brings an application's content up to date and hands over to it.", "launcher");
  command.add_option("--app", options.app, "What ships inside the application")
      ->type_name("DIR")
      ->required();
  command
      .add_option("--settings", options.settings,
                  "The server's address, the keys and the event tokens")
      ->type_name("FILE")
      ->required();
  command.add_option("--data", options.data, "The persistent data folder, created if missing")
      ->type_name("DIR")
      ->required();
  command.add_option("--device", options.device, "A profile of the simulated device")
      ->type_name("FILE");
  command.add_flag("--headless", options.headless,
                   "Use the terminal; answer a dialog with ok or no");
  command.footer(
      "Exit status: 0 after the launcher scene was left, 1 before that,\n"
      "2 for bad usage, settings, profile, scene or data folder.");
  return RunCommand(command, argc, argv, badUsageStatus, [&] { return Launch(options); });
}
