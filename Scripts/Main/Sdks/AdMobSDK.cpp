#include "Scripts/Main/Sdks/AdMobSDK.h"

#include "Platform/Engine/Engine.h"
#include "Scripts/Main/Log/DebugCustom.h"

std::atomic<bool> AdMobSDK::isInit = false;

void AdMobSDK::InitAdMob() {
  Ads& ads = *Engine::Current().services.ads;
  ads.PauseInBackgroundOnIos(true);
  ads.RaiseEventsOnMainThread(true);
  ads.Initialize([](const std::optional<std::string>& status) {
    if (!status) return DebugCustom::LogError("Mobile ads initialization failed.");
    isInit = true;
    DebugCustom::Log("Mobile ads initialization complete.");
  });
}

bool AdMobSDK::IsInit() {
  if (!isInit) InitAdMob();
  return isInit;
}
