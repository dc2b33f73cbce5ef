#include "Scripts/Main/ApplicationBridge.h"
#include "Scripts/Main/IosBridge.h"
#include "Tests/Support/Fixture.h"

namespace {

using Text = const std::string&;

struct RecordingPlugin : IosPlugin {
  void OpenUrl(Text url) override { Note("open", url); }
  std::string KeychainId() override { return "id"; }
  void RequestAdPermission() override { Note("ads"); }
  bool IsVpnOn() override { return true; }
  void QueryProducts(int32_t type, Text list) override { Note("products", type, list); }
  void StartPurchase(Text user, Text order, Text item, int32_t type) override {
    Note("pay", user, order, item, type);
  }
  void FinishPurchase(Text order, Text token) override { Note("finish", order, token); }
  void QueryPurchaseHistory() override { Note("history"); }
  void RestorePurchases() override { Note("restore"); }
  int32_t RestoreSubscriptions() override { return 1; }
  int32_t UnfinishedPurchaseCount() override { return 2; }
  void InitSocial(Text id, Text token) override { Note("social", id, token); }
  void SendSocialEvent(Text name, Text arguments) override { Note("event", name, arguments); }
  void StartKeyboardTracking() override { Note("start"); }
  void StopKeyboardTracking() override { Note("stop"); }
  float KeyboardHeight() override { return 3.5; }

  void Note(const auto&... parts) { ((calls += Format("{} ", parts)), ...); }
  std::string calls;
};

class BridgesTest : public Fixture {
 protected:
  void Begin(DevicePlatform platform) {
    profile.info.platform = platform;
    StartEngine([this](Services& services) { services.iosPlugin = &plugin; });
    EnterScene(R"({"name": "Bridge", "components": [{"type": "ApplicationBridge"}]})");
    EnterScene("");
  }

  // What the hooks heard of the message.
  std::string Send(const std::string& method, std::optional<std::string> argument = {}) {
    engine->PostNativeMessage("Bridge", {method, std::move(argument)});
    Step();
    return std::exchange(heard, {});
  }
  auto Hear(const char* mark) {
    return [this, mark](const auto&... argument) {
      heard += (std::string(mark) + ... + Format("{}", argument));
    };
  }

  RecordingPlugin plugin;
  std::string heard;
};

TEST_F(BridgesTest, HeightHooksAddUpAndGetOnlyWholeNumbers) {
  Begin(DevicePlatform::Android);
  const Callback<int32_t> a = Hear("a");
  for (const auto& hook : {a, Callback<int32_t>(Hear("b")), a})
    ApplicationBridge::SetKeyboardChangeEvent(hook);
  EXPECT_EQ(Send("KeyboardHeightChange", " -7 "), "a-7b-7a-7");
  ApplicationBridge::RemoveKeyboardChangeEvent(a);
  EXPECT_EQ(Send("KeyboardHeightChange", "+42"), "a42b42");
  for (const char* bad : {"", "4x", "2147483648", "+-1", "1.0"}) {
    EXPECT_EQ(Send("KeyboardHeightChange", bad), "");
    EXPECT_THAT(TakeLog(),
                HasInOrder({"E ", "KeyboardHeightChange to Bridge", "not a 32-bit whole number"}));
  }
}

TEST_F(BridgesTest, TheOtherHooksAreReplacedAndRemovedByIdentity) {
  Begin(DevicePlatform::Android);
  const ApplicationBridge::TextCallback second = Hear("second ");
  ApplicationBridge::SetKeyboardText(Hear("first "));
  ApplicationBridge::SetKeyboardText(second);
  ApplicationBridge::RemoveKeyboardText(Hear("second "));
  EXPECT_EQ(Send("KeyboardTextUpdate", "x"), "second x");
  ApplicationBridge::RemoveKeyboardText(second);
  EXPECT_EQ(Send("KeyboardTextUpdate", "x"), "");

  ApplicationBridge::SetKeyboardSubmit(Hear("submit"));
  EXPECT_EQ(Send("KeyboardSubmit"), "submit");
  ApplicationBridge::SetKeyboardSubmit(nullptr);
  EXPECT_EQ(Send("KeyboardSubmit"), "");
  void (*const plain)() = [] { ADD_FAILURE(); };
  ApplicationBridge::SetKeyboardSubmit(plain);
  ApplicationBridge::RemoveKeyboardSubmit(plain);
  Send("KeyboardSubmit");

  ApplicationBridge::SetNationToApp([this](Text text) {
    ApplicationBridge::RemoveNationToApp();
    heard = text;
  });
  EXPECT_EQ(Send("NationToApp", "once"), "once");
  EXPECT_EQ(Send("NationToApp", "twice"), "");
  EXPECT_EQ(Log(),
            "I brisklyne-code-log: NationToApp: once\nI brisklyne-code-log: NationToApp: twice\n");
}

TEST_F(BridgesTest, APlainFunctionRemovesItselfWhateverItsExactType) {
  Begin(DevicePlatform::Android);
  static std::string calls;
  void (*const byValue)(std::string) = [](std::string) { calls += "text "; };
  void (*const first)(int32_t) noexcept = [](int32_t) noexcept { calls += "first "; };
  void (*const second)(int32_t) noexcept = [](int32_t) noexcept { calls += "second "; };
  ApplicationBridge::SetKeyboardText(byValue);
  ApplicationBridge::RemoveKeyboardText(byValue);
  ApplicationBridge::SetKeyboardChangeEvent(first);
  ApplicationBridge::SetKeyboardChangeEvent(second);
  ApplicationBridge::RemoveKeyboardChangeEvent(first);
  Send("KeyboardTextUpdate", "x");
  Send("KeyboardHeightChange", "1");
  EXPECT_EQ(calls, "second ");
}

TEST(Hook, WhatACallbackOwnsMayUseTheHookAsItGoes) {
  static void (*const plain)() = [] {};
  int farewells = 0;
  {
    Hook<> hook;
    const auto owner = [&] {
      return [owned = std::shared_ptr<void>(nullptr, [&](void*) {
                hook.Remove(plain);
                ++farewells;
              })] {};
    };
    hook = owner();
    hook = owner();
    hook = nullptr;
    hook.Add(plain);
    hook.Add(owner());
  }
  EXPECT_EQ(farewells, 3);
}

TEST_F(BridgesTest, AFailedMessageIsLoggedAndTheFrameGoesOn) {
  Begin(DevicePlatform::Android);
  ApplicationBridge::SetKeyboardSubmit([] { throw std::runtime_error("the hook failed"); });
  ApplicationBridge::SetKeyboardText(Hear(""));
  engine->PostNativeMessage("Nobody", {"KeyboardSubmit", {}});
  for (const char* method : {"Unknown", "NationToApp", "KeyboardSubmit"})
    engine->PostNativeMessage("Bridge", {method, {}});
  EXPECT_EQ(Send("KeyboardTextUpdate", "still here"), "still here");
  EXPECT_THAT(Log(), HasInOrder({"no object has that name", "no component has that method",
                                 "the argument is missing", "the hook failed"}));
}

TEST_F(BridgesTest, TheSocialConfigurationSurvivesBadTextAndReachesOnlyIos) {
  const std::string warning = "W brisklyne-code-log: fb configJson is not valid json\n";
  for (const bool ios : {false, true}) {
    Begin(ios ? DevicePlatform::Ios : DevicePlatform::Android);
    EXPECT_EQ(ApplicationBridge::GetFbConfig()->fbid, "");
    ApplicationBridge::SetFbConfig("");
    EXPECT_EQ(TakeLog(), ios ? warning : "");
    EXPECT_EQ(ApplicationBridge::GetFbConfig(), ApplicationBridge::GetFbConfig());

    ApplicationBridge::SetFbConfig(R"({"fbid": "1", "fbtoken": "t"})");
    ApplicationBridge::SetFbConfig("{");
    EXPECT_EQ(TakeLog(), warning);
    EXPECT_EQ(ApplicationBridge::GetFbConfig()->fbtoken, "t");
    EXPECT_EQ(plugin.calls, ios ? "social 1 t " : "");
  }
}

TEST_F(BridgesTest, TheFacadeHandsEverythingToThePluginOnIosAndNothingElsewhere) {
  const auto callAll = [] {
    IosBridge::OpenURL("u");
    IosBridge::RequestAdPremiss();
    IosBridge::QVTInAppP_QueryShopList(1, "l");
    IosBridge::QVTInAppP_StartPay("u", "o", "p", 2);
    IosBridge::QVTInAppP_PayUpServerEnd("o", "t");
    IosBridge::QVTInAppP_QueryPuchaseHistory();
    IosBridge::QVTInAppPl_Restore();
    IosBridge::InitFacebook("i", "t");
    IosBridge::FbLogEvent("e", "a");
    IosBridge::StartKeyboardHeightTracking();
    IosBridge::StopKeyboardHeightTracking();
    return Format("{}|{}|{}|{}|{}", IosBridge::GetUUIDInKeychain(), IosBridge::CheckVPNStatus(),
                  IosBridge::QVTInAppPl_RestoreSub(),
                  IosBridge::QVTInAppP_GetUnfinishedTransactionsNum(),
                  IosBridge::GetCurrentKeyboardHeight());
  };
  Begin(DevicePlatform::Android);
  EXPECT_EQ(callAll(), "|false|404|0|0");
  Begin(DevicePlatform::Ios);
  EXPECT_EQ(callAll(), "id|true|1|2|3.5");
  EXPECT_EQ(plugin.calls,
            "open u ads products 1 l pay u o p 2 finish o t history restore social i t event e a "
            "start stop ");
  EXPECT_EQ(Log(), "W VPN 检测仅支持 iOS 平台\n");
}

}  // namespace
