#include "Scripts/Main/ApplicationBridge.h"

#include "Platform/Engine/Engine.h"
#include "Scripts/Main/IosBridge.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

const ComponentType<ApplicationBridge> type("ApplicationBridge");

// Null for a text that holds no value.
std::shared_ptr<FbConfig> ParseFbConfig(const std::string& text) {
  if (Trim(text).empty()) return nullptr;
  const auto config = Json::Parse(text).As<std::optional<FbConfig>>();
  return config ? std::make_shared<FbConfig>(*config) : nullptr;
}

}  // namespace

Hook<const std::string&> ApplicationBridge::_nationToAppAction;
Hook<int32_t> ApplicationBridge::keyboardChangeEvent;
Hook<const std::string&> ApplicationBridge::keyboardTextUpdateEvent;
Hook<> ApplicationBridge::keyboardSubmitEvent;
std::shared_ptr<FbConfig> ApplicationBridge::_fbConfig;

void FbConfig::ReadJson(const Json& json) {
  json.Read("fbid", fbid);
  json.Read("fbtoken", fbtoken);
}

void ApplicationBridge::OnCreate() {
  Object().KeepAcrossScenes();
  _fbConfig = std::make_shared<FbConfig>(FbConfig{fbId, fbToken});
}

bool ApplicationBridge::OnMessage(const Message& message) {
  if (message.method == "NationToApp") {
    NationToApp(message.Argument());
  } else if (message.method == "KeyboardHeightChange") {
    KeyboardHeightChange(message.Argument());
  } else if (message.method == "KeyboardTextUpdate") {
    KeyboardTextUpdate(message.Argument());
  } else if (message.method == "KeyboardSubmit") {
    KeyboardSubmit();
  } else {
    return false;
  }
  return true;
}

void ApplicationBridge::NationToApp(const std::string& nation) {
  DebugCustom::Log("NationToApp: " + nation);
  _nationToAppAction(nation);
}

void ApplicationBridge::KeyboardHeightChange(const std::string& arg) {
  keyboardChangeEvent(ParseInt32(arg));
}

void ApplicationBridge::KeyboardTextUpdate(const std::string& value) {
  keyboardTextUpdateEvent(value);
}

void ApplicationBridge::KeyboardSubmit() { keyboardSubmitEvent(); }

void ApplicationBridge::SetKeyboardChangeEvent(const Callback<int32_t>& action) {
  keyboardChangeEvent.Add(action);
}

void ApplicationBridge::RemoveKeyboardChangeEvent(const Callback<int32_t>& action) {
  keyboardChangeEvent.Remove(action);
}

void ApplicationBridge::SetKeyboardText(const TextCallback& action) {
  keyboardTextUpdateEvent = action;
}

void ApplicationBridge::RemoveKeyboardText(const TextCallback& action) {
  keyboardTextUpdateEvent.Remove(action);
}

void ApplicationBridge::SetKeyboardSubmit(const Callback<>& action) {
  keyboardSubmitEvent = action;
}

void ApplicationBridge::RemoveKeyboardSubmit(const Callback<>& action) {
  keyboardSubmitEvent.Remove(action);
}

void ApplicationBridge::SetNationToApp(const TextCallback& action) { _nationToAppAction = action; }

void ApplicationBridge::RemoveNationToApp() { _nationToAppAction = nullptr; }

void ApplicationBridge::SetFbConfig(const std::string& configJson) {
  constexpr const char* warning = "fb configJson is not valid json";
  try {
    _fbConfig = ParseFbConfig(configJson);
    if (Engine::Current().Platform() != DevicePlatform::Ios) return;
    if (!_fbConfig) return DebugCustom::LogWarning(warning);
    IosBridge::InitFacebook(_fbConfig->fbid, _fbConfig->fbtoken);
  } catch (const std::exception&) {
    DebugCustom::LogWarning(warning);
  }
}

std::shared_ptr<FbConfig> ApplicationBridge::GetFbConfig() {
  if (!_fbConfig) _fbConfig = std::make_shared<FbConfig>(FbConfig{fbId, fbToken});
  return _fbConfig;
}
