#include "Scripts/Main/IosBridge.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"

namespace {

const ComponentType<IosBridge> type("IosBridge");

// Null off iOS.
IosPlugin* Plugin() {
  const Engine& engine = Engine::Current();
  return engine.Platform() == DevicePlatform::Ios ? engine.services.iosPlugin : nullptr;
}

}  // namespace

void IosBridge::OnFirstFrame() { Object().KeepAcrossScenes(); }

void IosBridge::OpenURL(const std::string& url) {
  if (Plugin()) Plugin()->OpenUrl(url);
}

std::string IosBridge::GetUUIDInKeychain() { return Plugin() ? Plugin()->KeychainId() : ""; }

void IosBridge::RequestAdPremiss() {
  if (Plugin()) Plugin()->RequestAdPermission();
}

bool IosBridge::CheckVPNStatus() {
  if (Plugin()) return Plugin()->IsVpnOn();
  HostLog::Warning("VPN 检测仅支持 iOS 平台");
  return false;
}

void IosBridge::QVTInAppP_QueryShopList(int32_t payType, const std::string& list) {
  if (Plugin()) Plugin()->QueryProducts(payType, list);
}

void IosBridge::QVTInAppP_StartPay(const std::string& userId, const std::string& ordId,
                                   const std::string& purchaseId, int32_t payType) {
  if (Plugin()) Plugin()->StartPurchase(userId, ordId, purchaseId, payType);
}

void IosBridge::QVTInAppP_PayUpServerEnd(const std::string& ordId, const std::string& token) {
  if (Plugin()) Plugin()->FinishPurchase(ordId, token);
}

void IosBridge::QVTInAppP_QueryPuchaseHistory() {
  if (Plugin()) Plugin()->QueryPurchaseHistory();
}

void IosBridge::QVTInAppPl_Restore() {
  if (Plugin()) Plugin()->RestorePurchases();
}

int32_t IosBridge::QVTInAppPl_RestoreSub() {
  return Plugin() ? Plugin()->RestoreSubscriptions() : 404;
}

int32_t IosBridge::QVTInAppP_GetUnfinishedTransactionsNum() {
  return Plugin() ? Plugin()->UnfinishedPurchaseCount() : 0;
}

void IosBridge::InitFacebook(const std::string& fbId, const std::string& fbToken) {
  if (Plugin()) Plugin()->InitSocial(fbId, fbToken);
}

void IosBridge::FbLogEvent(const std::string& eventName, const std::string& args) {
  if (Plugin()) Plugin()->SendSocialEvent(eventName, args);
}

void IosBridge::StartKeyboardHeightTracking() {
  if (Plugin()) Plugin()->StartKeyboardTracking();
}

void IosBridge::StopKeyboardHeightTracking() {
  if (Plugin()) Plugin()->StopKeyboardTracking();
}

float IosBridge::GetCurrentKeyboardHeight() { return Plugin() ? Plugin()->KeyboardHeight() : 0; }
