#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Data/Json.h"
#include "Platform/Engine/Geometry.h"
#include "Platform/Services/Device.h"
#include "Platform/Services/Push.h"

// What the simulated device is, and how its services answer. It starts as a fixed Android phone
// with this machine's language and time zone; the members of a profile file replace those values.
struct DeviceProfile {
  enum class PermissionAnswer : int32_t { Granted, Denied, DeniedForGood };

  struct Android {
    bool readable = true;
    std::map<std::string, std::string> secureSettings{{"android_id", "5f3a9c1e7b20d846"}};
    std::map<std::string, std::string> build{
        {"CPU_ABI", "arm64-v8a"},      {"BOARD", "harbor"},           {"BRAND", "simulated"},
        {"DEVICE", "phone"},           {"MANUFACTURER", "Simulated"}, {"MODEL", "Simulated Phone"},
        {"PRODUCT", "simulated_phone"}};
    int32_t userHandle = 0;
    std::vector<std::string> permissionsHeld;
    PermissionAnswer permissionAnswer = PermissionAnswer::Granted;

    void ReadJson(const Json& json);
  };

  struct Ios {
    std::string keychainId = "7c0e5b52-3d1a-4f68-9b27-a4e8c6d1f093";
    bool vpn = false;
    float keyboardHeight = 0;

    void ReadJson(const Json& json);
  };

  struct PushService {
    // None when the check itself fails.
    std::optional<std::string> status = "Available";
    std::optional<std::string> token = "simulated-push-token";
    std::vector<PushMessage> messages;
    // "Completed", "Canceled", or the name of an error code.
    std::string subscription = "Completed";

    void ReadJson(const Json& json);
  };

  DeviceProfile();
  void ReadJson(const Json& json);

  DeviceInfo info;
  Vector2 screen{540, 960};
  Android android;
  Ios ios;
  PushService push;
  // None when the check, or the initialisation, fails.
  std::optional<std::string> analyticsStatus = "Available";
  std::optional<std::string> adsStatus = "Ready";
  std::optional<std::string> deepLink;
};
