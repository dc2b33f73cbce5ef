#include "Scripts/Main/Sdks/PermissionUtils.h"

#include "Platform/Engine/Engine.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

constexpr const char* notifications = "android.permission.POST_NOTIFICATIONS";
constexpr const char* microphone = "android.permission.RECORD_AUDIO";

Permissions& Service() { return *Engine::Current().services.permissions; }

bool IsGranted(const char* permission) {
  return Engine::Current().Platform() != DevicePlatform::Android || Service().IsGranted(permission);
}

auto LogAnswer(const char* answer) {
  return
      [answer](const std::string& name) { DebugCustom::LogInfo(Format("{} == {}", answer, name)); };
}

}  // namespace

void PermissionUtils::AskRequstPOST_NOTIFICATIONS() {
  if (IsGranted(notifications)) return DebugCustom::LogInfo("permission granted!!");
  Service().Request(notifications,
                    {.granted = PermissionCallbacks_PermissionGranted,
                     .denied = PermissionCallbacks_PermissionDenied,
                     .deniedForGood = PermissionCallbacks_PermissionDeniedAndDontAskAgain});
}

bool PermissionUtils::RequestUserPermission_Microphone() {
  if (IsGranted(microphone)) return true;
  Service().Request(microphone, {.granted = LogAnswer("PermissionGranted"),
                                 .denied = LogAnswer("PermissionDenied"),
                                 .deniedForGood = LogAnswer("PermissionDeniedAndDontAskAgain")});
  return false;
}

bool PermissionUtils::CheckUserPermission_Microphone() { return IsGranted(microphone); }

void PermissionUtils::PermissionCallbacks_PermissionGranted(const std::string& permissionName) {
  DebugCustom::LogInfo(permissionName + " PermissionCallbacks_PermissionGranted");
}

void PermissionUtils::PermissionCallbacks_PermissionDenied(const std::string& permissionName) {
  DebugCustom::LogInfo(permissionName + " PermissionCallbacks_PermissionDenied");
}

void PermissionUtils::PermissionCallbacks_PermissionDeniedAndDontAskAgain(
    const std::string& permissionName) {
  DebugCustom::LogInfo(permissionName + " PermissionDeniedAndDontAskAgain");
}
