#include "Scripts/Main/AppSettings.h"

#include <map>

#include "Platform/Data/Text.h"

namespace {

AppSettings& Settings() {
  static AppSettings settings;
  return settings;
}

std::string& TokenOf(const std::string& event) {
  static std::map<std::string, std::string> tokens;
  return tokens[event];
}

std::string ReadKey(const Json& member) {
  auto key = member.As<std::string>();
  if (!IsLowerHex(key, 32)) member.Reject("expected 32 lower-case hex digits");
  return key;
}

std::string ReadBaseAddress(const Json& member) {
  auto url = member.As<std::string>();
  const std::string_view afterScheme = std::string_view(url).substr(url.find(':') + 1);
  if (!(url.starts_with("https://") || url.starts_with("http://")) || !url.ends_with('/') ||
      afterScheme.find_first_not_of('/') != 2) {
    member.Reject("expected an http or https address that ends with \"/\"");
  }
  return url;
}

}  // namespace

const AppSettings& AppSettings::Current() { return Settings(); }

void AppSettings::Load(const Json& json) {
  Settings() = {.serverUrl = ReadBaseAddress(json.At("serverUrl")),
                .appKey = ReadKey(json.At("appKey")),
                .hmacKey = ReadKey(json.At("hmacKey")),
                .emailAddr = json.At("emailAddr").As<std::string>()};
  for (const auto& [event, token] : json.At("eventTokens").Members()) {
    TokenOf(event) = token.As<std::string>();
  }
}

const std::string& AppSettings::EventToken(const std::string& event) { return TokenOf(event); }
