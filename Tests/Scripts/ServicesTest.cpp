#include "Scripts/Main/GrayHotfixManager.h"
#include "Scripts/Main/Sdks/AdMobSDK.h"
#include "Scripts/Main/Sdks/AdjustSDK.h"
#include "Scripts/Main/Sdks/MessaginSDK.h"
#include "Scripts/Main/Sdks/PermissionUtils.h"
#include "Tests/Support/Fixture.h"

namespace {

using ServicesTest = Fixture;

TEST_F(ServicesTest, AdsStartAgainUntilTheyHaveCompleted) {
  profile.adsStatus.reset();
  StartEngine();
  EXPECT_FALSE(AdMobSDK::IsInit());
  Step();
  EXPECT_THAT(TakeLog(), StartsWith("E brisklyne-code-log: "));

  profile.adsStatus = "Ready";
  StartEngine();
  EXPECT_FALSE(AdMobSDK::IsInit());
  Step();
  EXPECT_THAT(TakeLog(), StartsWith("I brisklyne-code-log: "));
  EXPECT_TRUE(AdMobSDK::IsInit());
  Step();
  EXPECT_EQ(Log(), "");
}

TEST_F(ServicesTest, AttributionSendsTokensAndRevenue) {
  StartEngine();
  AttributionEvent prepared = AdjustSDK::GetEvenData("a");
  AdjustSDK::SendEvent("b", 0.0, "JPY");
  AdjustSDK::SendEvent(prepared);
  AdjustSDK::SendEvent("");
  EXPECT_THAT(Log(), HasInOrder({"W ", "no token"}));
  EXPECT_EQ(ReadFile(data / "events.jsonl"),
            "{\"service\":\"attribution\",\"token\":\"b\",\"revenue\":0.0,\"currency\":\"JPY\"}\n"
            "{\"service\":\"attribution\",\"token\":\"a\"}\n");
}

TEST_F(ServicesTest, PermissionAnswersComeLaterAndAreOnlyLogged) {
  using enum DeviceProfile::PermissionAnswer;
  for (const auto& [answer, notification, microphone] :
       {std::tuple{Denied, "PermissionCallbacks_PermissionDenied<", "PermissionDenied"},
        {DeniedForGood, "PermissionDeniedAndDontAskAgain<", "PermissionDeniedAndDontAskAgain"},
        {Granted, "PermissionCallbacks_PermissionGranted<", "PermissionGranted"}}) {
    profile.android.permissionAnswer = answer;
    StartEngine();
    PermissionUtils::AskRequstPOST_NOTIFICATIONS();
    EXPECT_FALSE(PermissionUtils::RequestUserPermission_Microphone());
    EXPECT_EQ(Log(), "");
    Step();
    EXPECT_THAT(TakeLog(), HasInOrder({"android.permission.POST_NOTIFICATIONS "s + notification,
                                       microphone + " == android.permission.RECORD_AUDIO"s}));
    EXPECT_EQ(PermissionUtils::CheckUserPermission_Microphone(), answer == Granted);
  }
  // Held on Android, and then not needed on iOS.
  for (int round = 0; round < 2; ++round) {
    PermissionUtils::AskRequstPOST_NOTIFICATIONS();
    EXPECT_TRUE(PermissionUtils::RequestUserPermission_Microphone());
    Step();
    EXPECT_EQ(TakeLog(), "I <color=#1769FD>brisklyne-code-log: permission granted!!</color>\n");
    profile.info.platform = DevicePlatform::Ios;
    StartEngine();
  }
}

TEST_F(ServicesTest, PushHandsTokenAndMessagesOverOnItsOwnThreadAndNeverLogsTheToken) {
  profile.ReadJson(Json::Parse(R"({"push": {"token": "secret", "messages": [
      {"notification": {"title": "T", "body": "B", "androidChannelId": "C"}, "from": "F", "link": "L", "data": {"k": "v"}},
      {"data": {}}]}})"));
  StartEngine();
  static std::atomic<int> messages = 0;
  MessaginSDK::TokenAction = [main = std::this_thread::get_id()](const std::string& token) {
    HostLog::Info(Format("hook {} {}", token == "secret", std::this_thread::get_id() != main));
  };
  MessaginSDK::MessageAction = [](const PushMessage&) { ++messages; };
  MessaginSDK::Instance().StartService();
  RunUntil([] { return messages == 2; });
  AwaitLog("SubscribeAsync completed");

  const std::string log = Log();
  EXPECT_THAT(log, HasInOrder({"TokenRegistrationOnInitEnabled : False", "initialized",
                               "hook true true", "Received a new message", "title: T", "body: B",
                               "android channel_id: C", "from: F", "link: L", "data:", "keyk: v",
                               "Received a new message", "data:"}));
  EXPECT_EQ(log.find("from:"), log.rfind("from:"));
  EXPECT_THAT(log, testing::AllOf(HasSubstr("POST_NOTIFICATIONS"), Not(HasSubstr("secret"))));
}

TEST_F(ServicesTest, PushFailuresAreOnlyLogged) {
  for (const auto& [push, lines] : std::map<std::string, Texts>{
           {R"({"status": "Outdated"})", {"E Could not resolve", "Outdated"}},
           {R"({"status": null})", {"E Could not resolve", "check failed"}},
           {R"({"subscription": "Canceled"})", {"I brisklyne-code-log: SubscribeAsync canceled."}},
           {R"({"subscription": "NoToken"})",
            {"E brisklyne-code-log: SubscribeAsync encounted an error.",
             "E brisklyne-code-log: Error.NoToken: PushError: cannot subscribe to BASE_TOPIC"}}}) {
    profile.push = Json::Parse(push).As<DeviceProfile::PushService>();
    StartEngine();
    MessaginSDK::Instance().StartService();
    AwaitLog(lines.back());
    EXPECT_EQ(engine->services.push->RegistersAutomatically(), profile.push.status == "Available");
    engine.reset();
    EXPECT_THAT(TakeLog(), HasInOrder(lines));
  }
}

TEST_F(ServicesTest, EveryStartSubscribesAgainAndEveryShutdownUndoesOne) {
  struct Counting : MessaginSDK {
    void OnTokenReceived(Push&, const std::string&) override { ++tokens; }
    void OnMessageReceived(Push&, const PushMessage&) override { ++messages; }
    int tokens = 0;
    int messages = 0;
  } wrapper;
  Push& push = *StartEngine().services.push;
  wrapper.StartGetToken();
  wrapper.StartGetToken();
  for (const int expected : {2, 3, 3}) {
    push.tokenReceived(push, "");
    push.messageReceived(push, {});
    EXPECT_EQ(wrapper.tokens, expected);
    EXPECT_EQ(wrapper.messages, expected);
    wrapper.Shutdown();
  }
}

TEST_F(ServicesTest, TheGrayRecordIsSharedInMemoryAndReadAfreshFromTheStore) {
  StartEngine();
  GrayHotfixManager& manager = GrayHotfixManager::Instance();
  manager.SaveData(nullptr);
  EXPECT_EQ(manager.GetData(), nullptr);
  EXPECT_EQ(Log(), "");

  const auto record = std::make_shared<GrayHotfixData>(GrayHotfixData{2, "灰"});
  manager.SaveData(record);
  const std::string stored = R"({"Status":2,"HotfixData":"\u7070"})";
  EXPECT_EQ(engine->store.Get("GrayHotfixKey"), stored);
  EXPECT_EQ(manager.GetData(), record);
  EXPECT_NE(manager.GetData(true), record);
  EXPECT_THAT(Log(), HasInOrder({"GrayHotfixData保存的数据:" + stored,
                                 "GrayHotfixData获取到的保存数据:" + stored}));

  const GrayHotfixManager restarted;
  EXPECT_EQ(restarted.GetData()->HotfixData, "灰");
  engine->store.Set("GrayHotfixKey", R"({"Status":"2"})");
  EXPECT_THAT([&] { restarted.GetData(); }, Fails("Status: expected an integer"));
}

}  // namespace
