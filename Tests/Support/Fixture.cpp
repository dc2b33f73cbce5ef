/*
 * Gives each test its own copy of the sample, a server for it and two ways to run it: the launcher
 * as a child process, or an engine inside the test process. Tests can change files and publish
 * content before starting either. Step runs the in-process engine's frames, and RunUntil, on which
 * AwaitDialog and AwaitLog build, repeats it until a condition holds. Log lines can arrive from
 * several threads, so they are gathered in one string behind a mutex.
 */
#include "Tests/Support/Fixture.h"

#include <pthread.h>

#include <fstream>
#include <thread>

#include "Platform/Assets/PackageBuilder.h"
#include "Scripts/Main/AppSettings.h"
#include "Scripts/Main/GameDecryptionServices.h"

namespace {

Path MakeTemporaryFolder() {
  std::string name = std::filesystem::temp_directory_path() / "launcher-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so `name` holds the path of the new, unique folder
  // afterwards.
  if (!mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
  return name;
}

// Each search starts where the last piece ended, so pieces cannot overlap: in "aba", "ab" is found
// at 0, then "ba" is sought from 2 and is missing. An empty list matches any text.
MATCHER_P(HoldsInOrder, pieces, "") {
  size_t place = 0;
  for (const std::string& piece : pieces) {
    place = arg.find(piece, place);
    if (place == std::string::npos) {
      *result_listener << "which lacks, at its place, " << piece;
      return false;
    }
    place += piece.size();
  }
  return true;
}

}  // namespace

testing::Matcher<const std::string&> HasInOrder(Texts pieces) {
  return HoldsInOrder(std::move(pieces));
}

Fixture::Fixture() : root(MakeTemporaryFolder()) {
  copy(build / "sample/app", app, std::filesystem::copy_options::recursive);
  copy(build / "sample/content", content, std::filesystem::copy_options::recursive);
  create_directories(data);
  AppSettings::Load(Json::Parse(ReadFile(server.SettingsFile())));
  profile.info.language = SystemLanguage::Other;
  HostLog::SetOutput([this](const LogLine& line) {
    const std::lock_guard lock(logMutex);
    // The channel's number picks the letter: 0 gives I, 1 gives W, 2 gives E. The order of the
    // enum and this string must agree.
    log += Format("{} {}\n", "IWE"[static_cast<int>(line.channel)], line.text);
  });
}

Fixture::~Fixture() {
  // The engine has to end while its folders still exist; left to member destruction, it would end
  // after remove_all. The log hook captures `this`, so it is cleared before the fixture goes.
  engine.reset();
  HostLog::SetOutput({});
  remove_all(root);
}

void Fixture::Write(const Path& file, std::string_view content) {
  create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // method returns. Earlier content is dropped.
  std::ofstream(file, std::ios::binary) << content;
}

// Changes the first occurrence only.
void Fixture::Replace(const Path& file, const std::string& text, const std::string& replacement) {
  Bytes bytes = ReadFile(file);
  Write(file, bytes.replace(bytes.find(text), text.size(), replacement));
}

Texts Fixture::NamesIn(const Path& folder) {
  Texts names;
  // The iterator gives no fixed order and does not descend into subfolders, so compare the names
  // without regard to order.
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    names.push_back(file.path().filename());
  }
  return names;
}

Manifest Fixture::Publish(const std::string& version, const std::string& package) const {
  const FileOffsetEncryption encryption;
  return PackageBuilder{
      content, package, version, {{"extra/*", "extra"}, {"core/*", "buildIn"}}, &encryption}
      .Publish(cdn);
}

// Call it before Publish, which packs what `content` holds at that moment. The component shares
// its object with a DownLoader for package "Extra", because SubPackageProbe looks for one beside
// itself.
void Fixture::UseProbeModule(const std::string& component) const {
  Write(content / "Hotfix.dll", ReadFile(build / "lib/ProbeModule.so"));
  Write(content / "Main.scene.json", R"({"objects": [{"name": "Probe", "components": [
      {"type": "Label"}, {"type": "HotFixScene", "progress": "Probe", "tipTxt": "Probe"},
      {"type": "DownLoader", "packageName": "Extra", "_hotFixScene": "Probe"},
      {"type": ")" + component + R"("}]}]})");
}

std::string Fixture::Setting(const std::string& name) const {
  return Json::Parse(ReadFile(server.SettingsFile())).At(name).TextForm();
}

Texts Fixture::Events() const {
  std::map<std::string, std::string> nameOfToken;
  // The settings map names to tokens; this turns the map round. With "Start": "t1" there, an event
  // with token "t1" is listed as "Start", and one with an unlisted token as an empty text.
  for (const auto& [name, token] :
       Json::Parse(ReadFile(server.SettingsFile())).At("eventTokens").Members()) {
    nameOfToken[token.TextForm()] = name;
  }
  Texts events;
  // If no event file exists yet, the loop ends at once and the list is empty.
  std::ifstream file(data / "events.jsonl");
  for (std::string line; std::getline(file, line);) {
    const Json event = Json::Parse(line);
    const auto token = event.Find("token");
    events.push_back(token ? nameOfToken[token->TextForm()] : event.At("name").TextForm());
  }
  return events;
}

Texts Fixture::LauncherCommand() const {
  return {build / "bin/launcher", "--app",  app, "--settings",
          server.SettingsFile(),  "--data", data};
}

std::unique_ptr<Process> Fixture::Launch(const Texts& arguments, const Texts& environment) const {
  Texts command = LauncherCommand();
  // Arguments given by the caller take the place of the default "--headless", so a test that
  // passes others must repeat it if needed.
  command.insert(command.end(), arguments.begin(), arguments.end());
  return std::make_unique<Process>(command, environment);
}

std::string Fixture::RunToMain() const {
  const auto launcher = Launch();
  // Both answers wait in the pipe until the program reads them, so they can be sent before any
  // dialog opens.
  launcher->Send("ok\nok\n");
  EXPECT_EQ(launcher->Finish(), 0) << launcher->Output();
  return launcher->Output();
}

Engine& Fixture::StartEngine(const std::function<void(Services&)>& replaceServices) {
  // The old engine uses the old device's services, so it must end before `emplace` destroys that
  // device. `data` and the clock carry over, which lets a second call act as a restart.
  engine.reset();
  Services services = device.emplace(profile, data).GetServices();
  if (replaceServices) replaceServices(services);
  return engine.emplace(EngineSetup{clock, services, app, data, network, profile.screen, seed});
}

void Fixture::StartApp() {
  Write(data / "ShowLog.txt", "");
  StartEngine().Start();
}

// `objects` is the inside of a JSON array, with commas between the objects; an empty text gives a
// scene without any. A running engine is kept.
void Fixture::EnterScene(const std::string& objects) {
  if (!engine) StartEngine();
  Await(engine->stage.RequestScene(Json::Parse(R"({"objects": [)" + objects + "]}"))).Result();
}

void Fixture::Step(Duration passed) {
  // The clock moves first, so that the frame already sees the new time.
  clock.Advance(passed);
  engine->RunFrame();
}

void Fixture::RunUntil(const std::function<bool()>& condition) {
  // The limit is in real time, since the manual clock stands still here. A condition that holds at
  // the start runs no frame.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("in vain:\n" + Log());
    std::this_thread::sleep_for(200us);  // leaves the processor to the other threads
    Step();
  }
}

Task<> Fixture::WithoutNewThreads(const std::function<Task<>()>& begin) {
  // The server has started all its own threads once it answers.
  server.Reply("/ready", "");
  engine->http.FetchWhole({server.Url() + "ready"}, 0, {});

  pthread_attr_t usual;
  pthread_attr_t impossible;
  pthread_getattr_default_np(&usual);
  pthread_attr_init(&impossible);
  // A stack of 2^60 bytes exceeds the address space, so creating a thread with default attributes
  // fails. Threads that already run are not affected.
  pthread_attr_setstacksize(&impossible, size_t{1} << 60);
  pthread_setattr_default_np(&impossible);
  Task<> task = begin();
  // The default applies to the whole process, so it is put back as soon as `begin` returns; what
  // the task does later can start threads again.
  pthread_setattr_default_np(&usual);
  return task;
}

Ref<SceneObject> Fixture::Object(const std::string& path) const {
  return engine->stage.Root().Find(path);
}

std::string Fixture::Dialog() const {
  const auto dialogs = engine->stage.Shown<Modal>();
  if (dialogs.empty()) return "";
  // Reads the labels of the last dialog in the list, whether or not a button is visible. Title
  // "A", message "B" and buttons "Yes" and "No" give "A|B|Yes|No".
  const auto text = [&](const char* path) {
    return dialogs.back()->Object().Find(path)->FindComponent<Label>()->text;
  };
  return Format("{}|{}|{}|{}", text("Title"), text("Msg"), text("Buttons/Ok/Text"),
                text("Buttons/No/Text"));
}

std::string Fixture::AwaitDialog() {
  // A dialog that is already open satisfies this at once, without a frame.
  RunUntil([this] { return !Dialog().empty(); });
  return Dialog();
}

void Fixture::Press(const std::string& button) const {
  const auto dialogs = engine->stage.Shown<Modal>();
  dialogs.at(dialogs.size() - 1)->Object().Find(button)->FindComponent<Button>()->Click();
}

std::string Fixture::Log() const {
  const std::lock_guard lock(logMutex);
  return log;
}

void Fixture::AwaitLog(const std::string& text) {
  // Searches all lines since the last TakeLog, so an old line counts too. Call TakeLog first to
  // wait for a new one.
  RunUntil([&] { return Log().find(text) != std::string::npos; });
}

std::string Fixture::TakeLog() {
  const std::lock_guard lock(logMutex);
  return std::exchange(log, {});
}
