#pragma once

#include <string>

// Android's runtime permissions for notifications and the microphone. Nothing waits for the user's
// answer, which is only logged. Off Android a permission counts as granted.
class PermissionUtils {
 public:
  static void AskRequstPOST_NOTIFICATIONS();
  // True when the permission was held already; otherwise it is requested.
  static bool RequestUserPermission_Microphone();
  static bool CheckUserPermission_Microphone();

 private:
  static void PermissionCallbacks_PermissionGranted(const std::string& permissionName);
  static void PermissionCallbacks_PermissionDenied(const std::string& permissionName);
  static void PermissionCallbacks_PermissionDeniedAndDontAskAgain(
      const std::string& permissionName);
};
