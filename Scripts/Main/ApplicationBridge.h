#pragma once

#include <memory>
#include <string>

#include "Platform/Data/Json.h"
#include "Platform/Engine/Component.h"
#include "Platform/Engine/Hook.h"

// The application's id and token with the social service.
struct FbConfig {
  std::string fbid;
  std::string fbtoken;

  void ReadJson(const Json& json);
};

// Passes messages from the application's native part on to the hooks of the downloaded module. It
// survives scene switches, and its hooks and configuration survive it. To remove a lambda later,
// keep the `Callback` that was made of it.
class ApplicationBridge : public Component {
 public:
  using TextCallback = Callback<const std::string&>;

  // The messages, which the native part sends by name. A hook's failure goes back to the sender.
  void NationToApp(const std::string& nation);
  // Throws unless `arg` is a 32-bit whole number.
  void KeyboardHeightChange(const std::string& arg);
  void KeyboardTextUpdate(const std::string& value);
  void KeyboardSubmit();

  // Adds to the hook, where the other three Set operations replace.
  static void SetKeyboardChangeEvent(const Callback<int32_t>& action);
  static void RemoveKeyboardChangeEvent(const Callback<int32_t>& action);
  static void SetKeyboardText(const TextCallback& action);
  static void RemoveKeyboardText(const TextCallback& action);
  static void SetKeyboardSubmit(const Callback<>& action);
  static void RemoveKeyboardSubmit(const Callback<>& action);
  static void SetNationToApp(const TextCallback& action);
  static void RemoveNationToApp();

  // On iOS this also starts the social service. A failure is only logged.
  static void SetFbConfig(const std::string& configJson);
  // The installed object itself, never null.
  static std::shared_ptr<FbConfig> GetFbConfig();

 private:
  void OnCreate() override;
  bool OnMessage(const Message& message) override;

  static constexpr const char* fbId = "";
  static constexpr const char* fbToken = "";

  static Hook<const std::string&> _nationToAppAction;
  static Hook<int32_t> keyboardChangeEvent;
  static Hook<const std::string&> keyboardTextUpdateEvent;
  static Hook<> keyboardSubmitEvent;
  static std::shared_ptr<FbConfig> _fbConfig;
};
