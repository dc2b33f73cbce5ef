#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "Desktop/SimulatedDevice.h"
#include "Platform/Assets/Manifest.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"
#include "Platform/Ui/Widgets.h"
#include "Tests/Support/Process.h"
#include "Tests/Support/TestServer.h"

using namespace std::literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

using Texts = std::vector<std::string>;

// Runs a suite once for each row of a table whose rows have a `name`.
#define FOR_EACH_ROW(Suite, rows)                            \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(rows), \
                           [](const auto& row) { return std::string(row.param.name); })

// Matches a text that holds all the pieces, in this order.
testing::Matcher<const std::string&> HasInOrder(Texts pieces);
// Matches a call that throws an error whose message holds `text`.
inline auto Fails(const std::string& text) {
  return testing::ThrowsMessage<std::exception>(HasSubstr(text));
}

class ManualClock final : public Clock {
 public:
  Duration Now() const override { return now; }
  void Advance(Duration length) { now = Now() + length; }

 private:
  std::atomic<Duration> now{};
};

// A copy of the sample in a folder of its own, and a server for it. A test then runs either the
// real program or an engine in its own process, whose frames it steps on a manual clock.
class Fixture : public testing::Test {
 protected:
  Fixture();
  ~Fixture() override;

  static void Write(const Path& file, std::string_view content);
  static void Replace(const Path& file, const std::string& text, const std::string& replacement);
  static Texts NamesIn(const Path& folder);

  // Publishes `content`.
  Manifest Publish(const std::string& version, const std::string& package = "Main") const;
  // Makes `content` hold the probe module, with this component in scene "Main".
  void UseProbeModule(const std::string& component) const;
  // A text member of the settings file.
  std::string Setting(const std::string& name) const;
  // Analytics events by name, attribution events by the name of their token.
  Texts Events() const;

  // The real program.
  Texts LauncherCommand() const;
  std::unique_ptr<Process> Launch(const Texts& arguments = {"--headless"},
                                  const Texts& environment = {"LC_ALL=C"}) const;
  // Confirms every dialog, and gives the output. The start must end with status 0.
  std::string RunToMain() const;

  // An engine with no scene, on the device that `profile` describes.
  Engine& StartEngine(const std::function<void(Services&)>& replaceServices = {});
  // An engine in the application's first scene, before its first frame.
  void StartApp();
  // Enters a scene with these objects, and stops before its first frame.
  void EnterScene(const std::string& objects);
  void Step(Duration passed = 0s);
  // Steps frames in which no time passes, while other threads work.
  void RunUntil(const std::function<bool()>& condition);
  template <class T>
  Operation<T> Await(Task<T> task) {
    RunUntil([&] { return task.IsDone(); });
    return task;
  }
  // Calls `begin` while the system grants no further thread.
  Task<> WithoutNewThreads(const std::function<Task<>()>& begin);

  Ref<SceneObject> Object(const std::string& path) const;
  template <class T>
  T& Part(const std::string& path) const {
    return *Object(path)->FindComponent<T>();
  }
  // The front dialog as "title|message|ok|no"; empty when there is none.
  std::string Dialog() const;
  std::string AwaitDialog();
  void Press(const std::string& button) const;

  // Every line so far, each behind "I ", "W " or "E " for its channel.
  std::string Log() const;
  void AwaitLog(const std::string& text);
  std::string TakeLog();

  const Path build = BUILD_FOLDER;
  const Path root;
  const Path app = root / "app";
  const Path content = root / "content";
  const Path cdn = root / "cdn";
  const Path data = root / "data";
  const Path cache = data / "Packages/Main/Files";
  const Path tipConfig = app / "Resources/TipConfig.json";
  const Path startScene = app / "Start.scene.json";
  TestServer server{cdn, root / "server"};

  DeviceProfile profile;
  NetworkPolicy network{.caFile = server.CertificateFile()};
  ManualClock clock;
  uint32_t seed = 1;
  std::optional<SimulatedDevice> device;
  std::optional<Engine> engine;

 private:
  mutable std::mutex logMutex;
  std::string log;
};

template <class Row>
class TableFixture : public Fixture, public testing::WithParamInterface<Row> {};
