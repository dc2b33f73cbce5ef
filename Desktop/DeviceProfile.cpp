#include "Desktop/DeviceProfile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "Platform/Data/Text.h"

namespace {

// From a locale name such as "zh_TW.UTF-8", whether or not that locale is installed.
SystemLanguage LanguageOf(std::string_view localeName) {
  std::string name = ToLowerAscii(localeName.substr(0, localeName.find_first_of(".@")));
  std::replace(name.begin(), name.end(), '-', '_');
  const std::vector<std::string_view> parts = Split(name, '_');
  if (parts[0] == "ja") return SystemLanguage::Japanese;
  if (parts[0] != "zh") return SystemLanguage::Other;
  if (parts.size() == 1) return SystemLanguage::Chinese;
  const bool simplified = parts[1] == "cn" || parts[1] == "sg" || parts[1] == "hans";
  return simplified ? SystemLanguage::ChineseSimplified : SystemLanguage::ChineseTraditional;
}

SystemLanguage MachineLanguage() {
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageOf(value);
  }
  return SystemLanguage::Other;
}

// Daylight saving only adds, so the smallest offset in the course of a year is the standard one.
std::chrono::minutes MachineBaseUtcOffset() {
  tzset();
  const auto offsetIn = [](std::chrono::days wait) {
    const time_t moment =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + wait);
    tm local{};
    localtime_r(&moment, &local);
    return std::chrono::minutes(local.tm_gmtoff / 60);
  };
  std::chrono::minutes smallest = std::chrono::minutes::max();
  for (int day = 0; day < 365; day += 91)
    smallest = std::min(smallest, offsetIn(std::chrono::days(day)));
  return smallest;
}

PushMessage ReadPushMessage(const Json& json) {
  json.AllowOnly({"notification", "from", "link", "data"});
  PushMessage message;
  if (const auto notification = json.Find("notification")) {
    notification->AllowOnly({"title", "body", "androidChannelId"});
    message.notification = PushMessage::Notification{};
    notification->Read("title", message.notification->title);
    notification->Read("body", message.notification->body);
    notification->Read("androidChannelId", message.notification->androidChannelId);
  }
  json.Read("from", message.from);
  json.Read("link", message.link);
  if (const auto data = json.Find("data")) {
    message.data.emplace();
    for (const auto& [key, value] : data->Members())
      message.data->Add(key, value.As<std::string>());
  }
  return message;
}

}  // namespace

DeviceProfile::DeviceProfile()
    : info{.platform = DevicePlatform::Android,
           .language = MachineLanguage(),
           .operatingSystem = "Android 14",
           .model = "Simulated Phone",
           .identifier = "0d9c4b7e51a2f368",
           .appVersion = "1.0.0",
           .baseUtcOffset = MachineBaseUtcOffset(),
           .editorContentFolder = {}} {}

void DeviceProfile::ReadJson(const Json& json) {
  json.AllowOnly({"platform", "language", "operatingSystem", "model", "identifier", "appVersion",
                  "utcOffsetMinutes", "contentFolder", "screen", "android", "ios", "push",
                  "analyticsStatus", "adsStatus", "deepLink"});
  json.Read("platform", info.platform,
            {"Android", "iOS", "MacEditor", "WindowsEditor", "LinuxEditor", "Other"});
  if (const auto locale = json.Find("language"))
    info.language = LanguageOf(locale->As<std::string>());
  json.Read("operatingSystem", info.operatingSystem);
  json.Read("model", info.model);
  json.Read("identifier", info.identifier);
  json.Read("appVersion", info.appVersion);
  if (const auto offset = json.Find("utcOffsetMinutes")) {
    info.baseUtcOffset = std::chrono::minutes(offset->As<int32_t>());
    if (abs(info.baseUtcOffset) >= std::chrono::hours(24))
      offset->Reject("expected less than a day");
  }
  if (const auto folder = json.Find("contentFolder"))
    info.editorContentFolder = folder->As<std::string>();

  json.Read("screen", screen);
  if (std::min(screen.x, screen.y) < 100 || std::max(screen.x, screen.y) > 8192) {
    json.At("screen").Reject("expected a width and a height from 100 to 8192");
  }
  json.Read("android", android);
  json.Read("ios", ios);
  json.Read("push", push);
  json.Read("analyticsStatus", analyticsStatus);
  json.Read("adsStatus", adsStatus);
  json.Read("deepLink", deepLink);
}

void DeviceProfile::Android::ReadJson(const Json& json) {
  json.AllowOnly(
      {"readable", "secureSettings", "build", "userHandle", "permissionsHeld", "permissionAnswer"});
  json.Read("readable", readable);
  json.Read("secureSettings", secureSettings);
  json.Read("build", build);
  json.Read("userHandle", userHandle);
  json.Read("permissionsHeld", permissionsHeld);
  json.Read("permissionAnswer", permissionAnswer, {"Granted", "Denied", "DeniedForGood"});
}

void DeviceProfile::Ios::ReadJson(const Json& json) {
  json.AllowOnly({"keychainId", "vpn", "keyboardHeight"});
  json.Read("keychainId", keychainId);
  json.Read("vpn", vpn);
  json.Read("keyboardHeight", keyboardHeight);
}

void DeviceProfile::PushService::ReadJson(const Json& json) {
  json.AllowOnly({"status", "token", "subscription", "messages"});
  json.Read("status", status);
  json.Read("token", token);
  json.Read("subscription", subscription);
  if (const auto list = json.Find("messages")) {
    for (const Json& message : list->Items()) messages.push_back(ReadPushMessage(message));
  }
}
