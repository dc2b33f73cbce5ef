#include "Scripts/Main/AppSettings.h"

#include <map>

#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Net/Uri.h"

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

std::string ReadToken(const Json& member) {
  auto token = member.As<std::string>();
  if (token.size() != 6 ||
      token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos) {
    member.Reject("expected 6 lower-case letters or digits");
  }
  return token;
}

std::string ReadBaseAddress(const Json& member) {
  auto url = member.As<std::string>();
  try {
    const std::string scheme = Uri::Parse(url).Scheme();
    if ((scheme == "https" || scheme == "http") && url.ends_with('/')) return url;
  } catch (const std::invalid_argument&) {
    // Its message would quote the value.
  }
  member.Reject("expected an http or https address that ends with \"/\"");
}

}  // namespace

const AppSettings& AppSettings::Current() { return Settings(); }

void AppSettings::Load(const Json& json) {
  if (Engine::IsRunning()) throw std::logic_error("the settings are fixed once the engine runs");
  AppSettings& settings = Settings();
  settings.serverUrl = ReadBaseAddress(json.At("serverUrl"));
  settings.appKey = ReadKey(json.At("appKey"));
  settings.hmacKey = ReadKey(json.At("hmacKey"));
  settings.emailAddr = json.At("emailAddr").As<std::string>();

  const Json tokens = json.At("eventTokens");
  const std::initializer_list<std::string_view> events{"OpenGame",        "LoginGame",
                                                       "LoginSuccess",    "Purchase",
                                                       "FirstPurchase",   "RegisterDayPurchase",
                                                       "ConsumePurchase", "SubPurchase",
                                                       "ChatMore30",      "Register"};
  tokens.AllowOnly(events);
  for (const std::string_view event : events) {
    const std::optional<Json> token = tokens.Find(event);
    TokenOf(std::string(event)) = token ? ReadToken(*token) : "";
  }
}

const std::string& AppSettings::EventToken(const std::string& event) { return TokenOf(event); }
