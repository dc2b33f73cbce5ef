#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

enum class DevicePlatform : int32_t { Android, Ios, MacEditor, WindowsEditor, LinuxEditor, Other };

enum class SystemLanguage : int32_t {
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Other,
};

struct DeviceInfo {
  DevicePlatform platform = DevicePlatform::Android;
  SystemLanguage language = SystemLanguage::Other;
  std::string operatingSystem;
  std::string model;
  std::string identifier;
  std::string appVersion;
  // The local time zone's standard offset, without daylight saving.
  std::chrono::minutes baseUtcOffset{};
  // In an editor, the folder from which the content package would be built.
  std::filesystem::path editorContentFolder;

  bool IsEditor() const {
    return platform == DevicePlatform::MacEditor || platform == DevicePlatform::WindowsEditor ||
           platform == DevicePlatform::LinuxEditor;
  }
};

class Device {
 public:
  virtual ~Device() = default;
  virtual const DeviceInfo& Info() const = 0;
  // Hands an absolute address to whatever the system opens it with.
  virtual void OpenUrl(const std::string& url) = 0;
};

// Each throws when the property cannot be read, and gives none when it has no value.
class AndroidSystem {
 public:
  virtual ~AndroidSystem() = default;
  virtual std::optional<std::string> SecureSetting(const std::string& name) const = 0;
  virtual std::optional<std::string> BuildProperty(const std::string& name) const = 0;
  virtual int32_t UserHandle() const = 0;
};

// Android's runtime permissions.
class Permissions {
 public:
  // One of them is called later, with the permission's name.
  struct Answers {
    std::function<void(const std::string&)> granted, denied, deniedForGood;
  };

  virtual ~Permissions() = default;
  virtual bool IsGranted(const std::string& permission) const = 0;
  virtual void Request(const std::string& permission, Answers answers) = 0;
};
