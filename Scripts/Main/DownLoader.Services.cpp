#include <algorithm>

#include "Platform/Engine/HostLog.h"
#include "Platform/Net/Uri.h"
#include "Platform/Tasks/Tasks.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/Log/DebugCustom.h"
#include "Scripts/Main/Sdks/AdjustSDK.h"

namespace {

constexpr float longestWaitForTexts = 5;  // seconds

// Throws when a key occurs twice.
TextMap ParseQuery(std::string_view query) {
  while (query.starts_with('?')) query.remove_prefix(1);
  TextMap pairs;
  for (const std::string_view piece : Split(query, '&')) {
    const size_t equals = piece.find('=');
    const std::string_view value = equals == std::string_view::npos ? "" : piece.substr(equals + 1);
    pairs.Add(Uri::Unescape(piece.substr(0, equals)), Uri::Unescape(value));
  }
  return pairs;
}

}  // namespace

bool DownLoader::FireBaseInitSuccess = false;

// May outlive the launcher scene, so it touches nothing of it.
Routine DownLoader::DelayedSDKInit() {
  const Engine& engine = Engine::Current();
  co_await NextFrame();
  LogPerformance("开始延迟SDK初始化");
  InitFirebase();
  LogPerformance("统计服务初始化已启动（异步）");

  const float waitStart = engine.RealTime();
  while (!isMultiLanguageLoaded && engine.RealTime() - waitStart < longestWaitForTexts) {
    co_await NextFrame();
  }
  if (!isMultiLanguageLoaded) DebugCustom::LogWarning("多语言配置加载超时，使用默认配置");
  LogPerformance(
      Format("多语言配置加载完成，等待时长: {:.2f}ms", (engine.RealTime() - waitStart) * 1000));

  co_await Delay(std::chrono::seconds(1));
  engine.services.attribution->RequestLastDeepLink(OnDeepLinkReceived);
  LogPerformance("已请求最近的深度链接");
  AdjustSDK::SendEvent(AdjustEventToken::OpenGame);
  LogPerformance("归因事件已发送");
  FireBaseSend("LaunchGame");
  LogPerformance("统计事件已发送");
}

Task<> DownLoader::InitFirebase() {
  const Services& services = Engine::Current().services;
  try {
    ApplyDependencyStatus(co_await services.analytics->CheckDependencies());
  } catch (const std::exception& error) {
    DebugCustom::Log("Error : " + FullTextOf(error));
    FireBaseFinish = true;
    FireBaseInitSuccess = false;
  }
  // Sent on every start, not only the first.
  if (FireBaseInitSuccess && FireBaseFinish) {
    services.analytics->SendEvent("Install", {{"deviceId", services.device->Info().identifier}});
  }
}

void DownLoader::ApplyDependencyStatus(const DependencyStatus& status) {
  Analytics& analytics = *Engine::Current().services.analytics;
  if (status.IsAvailable()) {
    analytics.OpenDefaultApp();
    analytics.ReportUncaughtErrorsAsFatal(true);
  } else {
    HostLog::Error("Could not resolve all dependencies of the analytics service: " + status.name);
  }
  FireBaseInitSuccess = status.IsAvailable();
  FireBaseFinish = true;
}

// An event raised before analytics is ready is dropped, not queued.
void DownLoader::FireBaseSend(const std::string& name) const {
  if (FireBaseInitSuccess && FireBaseFinish)
    Engine::Current().services.analytics->SendEvent(name, {});
}

// Runs on a thread of the attribution service.
void DownLoader::OnDeepLinkReceived(const std::optional<std::string>& deeplink) {
  if (!deeplink || deeplink->empty()) return;
  try {
    const std::string clickId =
        ParseQuery(Uri::Parse(*deeplink).Query()).Find("gclid").value_or("");
    if (!clickId.empty()) Engine::Current().store.Set("gclid", clickId);
  } catch (const std::exception& error) {
    DebugCustom::LogWarning(error);
  }
}
