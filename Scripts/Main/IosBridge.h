#pragma once

#include <string>

#include "Platform/Engine/Component.h"

// The way to the iOS plug-in. On every other platform an operation does nothing and gives the
// result noted beside it. The operations need no component; the one in the scene survives scene
// switches.
class IosBridge : public Component {
 public:
  static void OpenURL(const std::string& url);
  static std::string GetUUIDInKeychain();  // empty
  static void RequestAdPremiss();
  static bool CheckVPNStatus();  // false, with a warning

  static void QVTInAppP_QueryShopList(int32_t payType, const std::string& list);
  static void QVTInAppP_StartPay(const std::string& userId, const std::string& ordId,
                                 const std::string& purchaseId, int32_t payType);
  static void QVTInAppP_PayUpServerEnd(const std::string& ordId, const std::string& token);
  static void QVTInAppP_QueryPuchaseHistory();
  static void QVTInAppPl_Restore();
  static int32_t QVTInAppPl_RestoreSub();                   // 404
  static int32_t QVTInAppP_GetUnfinishedTransactionsNum();  // 0

  static void InitFacebook(const std::string& fbId, const std::string& fbToken);
  static void FbLogEvent(const std::string& eventName, const std::string& args);

  static void StartKeyboardHeightTracking();
  static void StopKeyboardHeightTracking();
  static float GetCurrentKeyboardHeight();  // 0

 private:
  void OnFirstFrame() override;
};
