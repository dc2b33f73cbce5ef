#include "Scripts/Main/DownLoader.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"
#include "Scripts/Main/Log/DebugCustom.h"
#include "Scripts/Main/Sdks/AdMobSDK.h"

namespace {

const ComponentType<DownLoader> type("DownLoader");

std::string NameOf(AssetPlayMode mode) {
  switch (mode) {
    case AssetPlayMode::EditorSimulate: return "EditorSimulate";
    case AssetPlayMode::Offline: return "Offline";
    case AssetPlayMode::Host: return "Host";
  }
  return std::to_string(static_cast<int32_t>(mode));
}

}  // namespace

void DownLoader::Configure(const SceneValues& values) {
  values.Read("PlayMode", PlayMode, {"EditorSimulate", "Offline", "Host"});
  values.Read("LogLevel", LogLevel, {"Debug", "Info", "Warn", "Green", "Error", "NoLog"});
  values.Read("IsOpenReporter", IsOpenReporter);
  packageName = values.At("packageName").As<std::string>();
  values.Read("HotDllName", HotDllName);
  values.Require("_hotFixScene", _hotFixScene);
  values.Read("isMainPackage", isMainPackage);
  values.Read("DefaultHostServer", DefaultHostServer);
  values.Read("FallbackHostServer", FallbackHostServer);

  // Found any later, these two would stop the update with no dialog to say so.
  WithContext("packageName", [this] { CheckName("package name", packageName); });
  MessageBox::CheckTemplate();
}

void DownLoader::OnCreate() {
  Main::LogSetting::LogLevel = LogLevel;
  Main::LogSetting::IsOpenReporter = IsOpenReporter;
  AdMobSDK::InitAdMob();
  PlayMode = AssetPlayMode::Host;
  DebugCustom::Log("<color=#00FFFF>设备运行：Host 模式（热更新）</color>");
}

void DownLoader::OnFirstFrame() {
  Engine& engine = Engine::Current();
  startupStartTime = engine.RealTime();
  LogPerformance("应用启动开始");

  engine.screen.fullScreen = false;
  LogPerformance("设置全屏模式");
  engine.screen.neverSleep = true;
  engine.screen.targetFrameRate = 60;
  LogPerformance("设置屏幕和帧率");

  StartRoutine(InitMultiAsync());
  LogPerformance("开始加载多语言配置");

  LogPerformance(Format("isMainPackage检查: {0}, PlayMode: {1}", TrueOrFalse(isMainPackage),
                        NameOf(PlayMode)));
  if (isMainPackage) {
    engine.builtinFiles.InitIndex();
    LogPerformance("内置文件索引初始化完成");
    HotAssetsByPackage(PlayMode == AssetPlayMode::Host ? HotStep::CheckVersion
                                                       : HotStep::InitPackage);
    LogPerformance("热更新流程已启动");
  } else {
    DebugCustom::LogWarning(
        "⚠️ isMainPackage = false, "
        "热更新流程未启动！这可能导致游戏无法正常运行。");
  }

  // Not tied to this component: on a warm start scene "Main" arrives before the routine ends.
  DelayedSDKInit().Start();
  LogPerformance("首帧步骤执行完成");
}

// Runs a step from its beginning: at start-up, and on a retry.
void DownLoader::HotAssetsByPackage(HotStep step) {
  hotStep = step;
  switch (step) {
    case HotStep::CheckVersion: return VersionCheck();
    case HotStep::InitPackage: return Proceed(step, InitPackage());
    case HotStep::GetResVersion: return Proceed(step, GetResVersion());
    case HotStep::UpdateManifest: return Proceed(step, UpdateManifest());
    case HotStep::Download: return Proceed(step, Download());
    case HotStep::LoadDll: return Proceed(step, HotDll());
    case HotStep::Complete: return StartGame();
  }
  throw std::out_of_range(Format("step is out of range: {}", static_cast<int32_t>(step)));
}

// How a step that has succeeded hands over to the next.
void DownLoader::Proceed(HotStep step, Routine routine) {
  hotStep = step;
  const std::weak_ptr<const void> life = routine.Life();
  StartRoutine(std::move(routine));
  if (!life.expired()) runningStep = life;  // else it has handed over in its turn, or failed
}

// The main launcher's one update lasts through its failure dialogs, and as long as its scene.
bool DownLoader::IsUpdating() const {
  return isMainPackage ? package != nullptr : !runningStep.expired();
}

void DownLoader::HotFailMessage() {
  if (!isMainPackage) return DownloadFailEvent();

  std::string message;
  if (hotStep == HotStep::Download) message = multiLanguage["download_fail"];
  if (hotStep == HotStep::UpdateManifest) message = multiLanguage["manifest_fail"];
  if (hotStep == HotStep::GetResVersion) message = multiLanguage["get_res_version_fail"];
  if (message.empty()) return;

  const auto retry = [this] { HotAssetsByPackage(hotStep); };
  AskOrQuit(message, "retry", retry, "Regeng_RetryClick_button", "Regeng_cancelClick_button");
}

// Every dialog of the launcher offers one way on, and quitting. An empty event is not sent.
std::shared_ptr<MessageBox> DownLoader::AskOrQuit(const std::string& message,
                                                  const std::string& okKey,
                                                  std::function<void()> onOk, std::string okEvent,
                                                  std::string quitEvent) {
  auto dialog = MessageBox::Show(multiLanguage["tip_title"], message, multiLanguage[okKey],
                                 multiLanguage["quit"]);
  dialog->onComplete = WhileAlive([this, onOk = std::move(onOk), okEvent = std::move(okEvent),
                                   quitEvent = std::move(quitEvent)](MessageBox::EventId id) {
    const bool quit = id == MessageBox::EventId::No;
    if (const std::string& event = quit ? quitEvent : okEvent; !event.empty()) FireBaseSend(event);
    quit ? QuitApp() : onOk();
  });
  return dialog;
}

void DownLoader::QuitApp() { Engine::Current().Quit(); }
