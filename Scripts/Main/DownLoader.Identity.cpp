#include "Scripts/Main/DownLoader.h"
#include "Platform/Data/Digest.h"
#include "Platform/Engine/Engine.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

// The sign is "+" west of Greenwich too; the server may rely on that.
std::string TimeZoneText(std::chrono::minutes offset) {
  const auto minutes = std::chrono::abs(offset).count();
  return Format("+{:02}:{:02}", minutes / 60, minutes % 60);
}

}  // namespace

std::string DownLoader::GetUserAgent() {
  const Engine& engine = Engine::Current();
  const DeviceInfo& device = engine.services.device->Info();
  const std::string gameVersion = engine.store.Get("game_version", "0.0.1");
  const bool ios = device.platform == DevicePlatform::Ios;

  // A line break in any part would end the header and begin another.
  return BlankControlCharacters(Format(
      "Mozilla/5.0 ({}; OS/{}; B/lumenquay; V/{}/{}; C/{}; 0/{}; BD/{}; TZ/{}; ID/{}; RES/{})",
      ios ? "IOS" : "Android", device.operatingSystem, device.appVersion, gameVersion,
      ios ? "65535.0" : "1016.0", severLanguageCode, device.model,
      TimeZoneText(device.baseUtcOffset), GetTouristID(), gameVersion));
}

std::string DownLoader::GetTouristID() {
  Engine& engine = Engine::Current();
  std::string id = engine.store.Get("tourist_ID");
  if (!id.empty() && ToLowerAscii(id) != "null") return id;

  switch (engine.Platform()) {
    case DevicePlatform::MacEditor:
    case DevicePlatform::WindowsEditor: id = NewGuid(); break;
    case DevicePlatform::Ios: id.clear(); break;
    case DevicePlatform::Android: try { id = GetAndroidID();
      } catch (const std::exception& error) {
        DebugCustom::LogWarning("无法读取设备属性，游客ID为空: " + FullTextOf(error));
        return "";  // not stored, so the next call tries again
      }
      break;
    default: break;
  }
  engine.store.Set("tourist_ID", id);
  return id;
}

// The labels are uneven, and must stay so: any change would give every device a new id.
std::string DownLoader::GetAndroidID() {
  const AndroidSystem& android = *Engine::Current().services.android;
  const std::string deviceId = android.SecureSetting("android_id").value_or("");
  const int32_t userHandle = android.UserHandle();
  const auto build = [&](const char* name) { return android.BuildProperty(name).value_or(""); };

  return CalculateMD5(Format(
      "uniqueId:{}/CPU_API:{}+BOARD:{}/BRAND:{}/DEVICE:{}/MANUFACTURER:{}/MODEL:{}/PRODUCT:{}"
      "/userId:{}",
      deviceId, build("CPU_ABI"), build("BOARD"), build("BRAND"), build("DEVICE"),
      build("MANUFACTURER"), build("MODEL"), build("PRODUCT"), userHandle));
}

std::string DownLoader::CalculateMD5(const std::string& input) { return Md5Hex(ToAscii(input)); }
