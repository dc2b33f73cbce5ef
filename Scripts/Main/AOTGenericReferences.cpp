#include "Scripts/Main/AOTGenericReferences.h"

#include <future>
#include <map>
#include <thread>

#include "Platform/Engine/HostLog.h"
#include "Platform/Net/HttpRequest.h"
#include "Platform/Tasks/Tasks.h"

using namespace std::literals;

namespace {

// The discard port on loopback: these requests never leave the device.
const std::string placeholderUrl = "http://127.0.0.1:9";

class OneEmptyItem : public FrameIterator {
 public:
  bool Advance() override { return !std::exchange(advanced, true); }
  std::any Current() const override { return {}; }
  void Reset() override { throw std::logic_error("restarting is not supported"); }

 private:
  bool advanced = false;
};

void SendAndDispose(HttpRequest request, int times) {
  for (int i = 0; i < times; ++i) ToTask(request.Send());
}

// A condition is asked only while somebody holds its wait.
Detached Hold(Task<> wait) { co_await wait.Ended(); }

}  // namespace

const StartupHook AOTGenericReferences::startupHook(RegisterAOT);

void AOTGenericReferences::RegisterAOT() {
  RegisterBasicTaskGenerics();
  RegisterTaskExtensions();
  RegisterTaskMethods();
  RegisterAsyncMethods();
}

void AOTGenericReferences::RegisterBasicTaskGenerics() {
  HostLog::Info("开始注册异步任务的基础泛型实例");
  HostLog::Info("异步任务的基础泛型实例注册完成");
}

void AOTGenericReferences::RegisterTaskExtensions() {
  HostLog::Info("开始注册异步任务的扩展操作");
  Engine& engine = Engine::Current();

  const Ref<SceneObject> temporary = engine.stage.CreateObject("TempForAsyncOp");
  const Operation load = engine.resources.LoadLater("NonExistentPath");
  for (int i = 0; i < 4; ++i) ToTask(load);
  temporary->Destroy();

  try {
    SendAndDispose(HttpRequest::Get(Uri::Parse(placeholderUrl)), 4);
    SendAndDispose(HttpRequest::GetTexture(Uri::Parse(placeholderUrl + "/texture.jpg")), 1);
    SendAndDispose(HttpRequest::GetBundle(Uri::Parse(placeholderUrl + "/bundle")), 1);
  } catch (...) {
    HostLog::Info("注册网络请求的泛型实例时出错: " + MessageOf(std::current_exception()));
  }

  ToTask(TestIterator());
  ToTask(TestIterator());

  ToTask(std::async(std::launch::async, [] { return 1; }));
  ToTask(std::async(std::launch::async, [] { return "test"s; }));
  ToTask(std::async(std::launch::async, [] { std::this_thread::sleep_for(10ms); }));

  const TaskSource<int32_t> integerSource;
  const TaskSource<std::string> textSource;
  const TaskSource<Ref<SceneObject>> objectSource;
  const TaskSource<Vector3> vectorSource;
  const TaskSource<std::vector<int32_t>> listSource;
  HostLog::Info("异步任务的扩展操作注册完成");
}

void AOTGenericReferences::RegisterTaskMethods() {
  HostLog::Info("开始注册异步任务的操作");
  Engine& engine = Engine::Current();

  CompletedTask(int32_t{0});
  CompletedTask(int64_t{0});
  CompletedTask(0.0F);
  CompletedTask(0.0);
  CompletedTask(true);
  CompletedTask("test"s);
  CompletedTask(engine.stage.CreateObject("Temp"));
  CompletedTask(Vector3{});
  CompletedTask(std::vector<int32_t>());
  CompletedTask(std::map<std::string, int32_t>());

  RunOnPool([] { return 42; });
  RunOnPool([] { return "hello"s; });
  RunOnPool([] { return Vector3{1, 1, 1}; });
  RunOnPool([] { return std::vector<std::string>(); });

  Delay(100);
  Delay(100);
  Delay(1s);
  Delay(1s);
  DelayFrames(1);
  DelayFrames(1);

  Hold(WaitUntil([] { return true; }));
  Hold(WaitUntil([&engine] { return engine.FrameCount() > 0; }));
  Hold(WaitUntil([&engine] { return engine.screen.anyKeyHeld; }));
  Hold(WaitWhile([] { return false; }));
  Hold(WaitWhile([&engine] { return engine.FrameCount() < 0; }));

  const Ref<SceneObject> watched = engine.stage.CreateObject("TempForValueChanged");
  WaitForChange(watched, &SceneObject::position);
  WaitForChange(watched, &SceneObject::rotation);
  WaitForChange(watched, &SceneObject::scale);
  watched->Destroy();

  std::ignore = YieldTo();
  std::ignore = YieldTo(FramePhase::Update);
  std::ignore = YieldTo(FramePhase::FixedStep);
  std::ignore = YieldTo(FramePhase::Last);

  FireAndForget([]() -> Detached { co_await Delay(1); });

  CreateTask([] { return CompletedTask(1); });
  CreateTask([] { return CompletedTask("test"s); });
  CreateTask([&engine] { return CompletedTask(engine.stage.CreateObject()); });
  HostLog::Info("异步任务的操作注册完成");
}

std::shared_ptr<FrameIterator> AOTGenericReferences::TestIterator() {
  return std::make_shared<OneEmptyItem>();
}
