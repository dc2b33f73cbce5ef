#include <csignal>

#include "Scripts/Main/AppSettings.h"
#include "Tests/Support/Fixture.h"

namespace {

using ProgramTest = Fixture;

TEST_F(ProgramTest, SendsTheSignedCheckWithItsTwoHeaders) {
  Write(data / "ShowLog.txt", "");
  const auto launcher =
      Launch({"--headless"}, {"LC_ALL", "LANG=ja_JP.UTF-8", "TZ=America/New_York"});
  EXPECT_THAT(launcher->AwaitLine("dialog: "),
              HasInOrder({"お知らせ", "最新バージョン", "再試行", "終了"}));
  EXPECT_EQ(launcher->Finish(), 1);

  Process openssl({"openssl", "dgst", "-sha256", "-r", "-hmac", Setting("hmacKey")});
  openssl.Send("key=" + Setting("appKey"));
  openssl.Finish();
  auto check = server.Requests().at(0);
  EXPECT_EQ(check.method + " " + check.target, "POST /system/update/check");
  EXPECT_EQ(check.body, "{\"sign\":\"" + openssl.Output().substr(0, 64) + "\"}");
  EXPECT_THAT(check.body, SizeIs(75));
  EXPECT_EQ(check.headers["Content-Type"], "application/json");
  EXPECT_THAT(check.headers["SYSAGENTS"], HasInOrder({"Mozilla/5.0 (Android; ", "TZ/+05:00; "}));

  const std::string& output = launcher->Output();
  EXPECT_THAT(output, HasInOrder({"异步任务的操作注册完成\n",
                                  "brisklyne-code-log: ", "[性能监控] 应用启动开始: "}));
  EXPECT_THAT(output,
              Not(testing::AnyOf(HasSubstr(Setting("appKey")), HasSubstr(Setting("hmacKey")))));
}

TEST_F(ProgramTest, EachFailedCheckGetsTheDialogAndLeavesItsCauseInTheLog) {
  const Bytes settings = ReadFile(server.SettingsFile());
  Write(data / "ShowLog.txt", "");
  const TestServer stranger(cdn, root / "stranger");
  for (const auto& [text, replacement, cause] :
       {std::tuple{server.Url(), "https://127.0.0.1:9/"s, "错误原因 : Failed to connect"},
        {server.Url(), stranger.Url(), "错误原因 : SSL certificate problem"},
        {server.Url(), server.Url() + "absent/", "错误原因 : HTTP status 404"},
        {Setting("hmacKey"), std::string(32, '0'), "错误信息:{\"code\":401}"}}) {
    Write(server.SettingsFile(), settings);
    Replace(server.SettingsFile(), text, replacement);
    const auto launcher = Launch();
    launcher->Send("maybe\nok\nno\n");
    EXPECT_EQ(launcher->Finish(), 1);
    const std::string dialog =
        "dialog: Notice | The update failed. Please check your connection. | ok: Retry | no: "
        "Quit\n";
    EXPECT_THAT(launcher->Output(), HasInOrder({cause, dialog, "Type ok or no.\n", dialog}));
  }
  EXPECT_THAT(server.Requests(), SizeIs(4));
  EXPECT_THAT(stranger.Requests(), IsEmpty());
}

TEST_F(ProgramTest, BadInputEndsWithStatusTwoAndNamesFileAndMemberButNoKey) {
  const Path profileFile = root / "device.json";
  Write(
      profileFile,
      R"({"platform": "iOS", "screen": [500, 900], "android": {"readable": true}, "ios": {"vpn": true},
      "push": {"token": "t", "messages": [{"from": "f", "notification": {"title": "t"}}]}})");
  const std::string key = Setting("appKey");
  const std::string token = AppSettings::EventToken("OpenGame");
  const std::tuple<Path, std::string, std::string, std::string> rows[]{
      {server.SettingsFile(), key, key + "0", "appKey: expected 32"},
      {server.SettingsFile(), key, key + "\n", "not valid JSON"},
      {server.SettingsFile(), "hmacKey", "other", "hmacKey: is missing"},
      {server.SettingsFile(), "https://", "", "serverUrl: expected"},
      {server.SettingsFile(), ".pem", ".absent", "caFile: there is no such file"},
      {server.SettingsFile(), server.Url(), "https://?/", "serverUrl: expected"},
      {server.SettingsFile(), "OpenGame", "Opengame", "eventTokens.Opengame: is unknown"},
      {server.SettingsFile(), token, "ABC123", "eventTokens.OpenGame: expected"},
      {server.SettingsFile(), token, "abc12", "eventTokens.OpenGame: expected"},
      {startScene, "\"Main\"", "\"My Game\"", "packageName: a package name is"},
      {profileFile, "iOS", "Toaster", "platform: expected one of"},
      {server.SettingsFile(), "caFile", "cafile", "cafile: is unknown"},
      {profileFile, "platform", "langauge", "langauge: is unknown"},
      {profileFile, "readable", "x", "android.x: is unknown"},
      {profileFile, "vpn", "x", "ios.x: is unknown"},
      {profileFile, "token", "x", "push.x: is unknown"},
      {profileFile, "from", "x", "push.messages[0].x: is unknown"},
      {profileFile, "title", "x", "push.messages[0].notification.x: is unknown"},
      {profileFile, "500", "0", "screen: expected"},
      {startScene, "\"Debug\"", "0", "objects[1].components[0].LogLevel: expected"},
  };
  for (const auto& [file, text, replacement, error] : rows) {
    const Bytes intact = ReadFile(file);
    Replace(file, text, replacement);
    const auto launcher = Launch({"--headless", "--device", profileFile});
    EXPECT_EQ(launcher->Finish(), 2);
    EXPECT_THAT(launcher->Output(),
                testing::AllOf(HasSubstr(file.string() + ": " + error), Not(HasSubstr(key))));
    Write(file, intact);
  }
  EXPECT_EQ(Launch({"--unknown"})->Finish(), 2);
  EXPECT_EQ(Launch({"--help"})->Finish(), 0);

  const auto windowed = Launch({}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(windowed->Finish(), 2);
  EXPECT_THAT(windowed->Output(), HasSubstr("no display"));

  const auto first = Launch();
  first->AwaitLine("dialog: ");
  const auto second = Launch();
  EXPECT_EQ(second->Finish(), 2);
  EXPECT_THAT(second->Output(), HasSubstr("another launcher"));
}

TEST_F(ProgramTest, AnApplicationThatCouldShowNoDialogIsRefused) {
  const Path file = app / "Resources/Dialogs/MessageBox.json";
  const Bytes intact = ReadFile(file);
  for (const auto& [text, replacement, error] :
       {std::tuple{R"("Msg")", R"("Other")", R"(lacks "Msg")"},
        {R"({"type": "Modal"},)", "", "an enabled Modal"},
        {R"("Modal")", R"("Modal", "enabled": false)", "an enabled Modal"},
        {R"("Buttons")", R"("Buttons", "active": false)", R"("Buttons/Ok" cannot be pressed)"},
        {R"("Button")", R"("Button", "enabled": false)", R"("Buttons/No" cannot be pressed)"}}) {
    Write(file, intact);
    Replace(file, text, replacement);
    const auto launcher = Launch();
    EXPECT_EQ(launcher->Finish(), 2);
    EXPECT_THAT(launcher->Output(), HasInOrder({"Dialogs/MessageBox", error}));
  }
}

TEST_F(ProgramTest, InstallsStartsWarmAndThenFetchesOnlyWhatChanged) {
  Write(content / "unchanged", "the same in both versions");
  Write(content / "dropped", "only in the first");
  Publish("2");
  EXPECT_THAT(RunToMain(), HasInOrder({"dialog: Notice | New content", "Main entered: 2\n",
                                       "the downloaded module"}));
  EXPECT_THAT(NamesIn(cache), SizeIs(3));

  server.ForgetRequests();
  EXPECT_THAT(RunToMain(),
              testing::AllOf(Not(HasSubstr("Notice")), HasSubstr("Main entered: 2\n")));
  EXPECT_THAT(server.Requests("/cdn/"), SizeIs(1));
  EXPECT_THAT(server.Requests()[0].headers["SYSAGENTS"], testing::EndsWith("RES/2)"));

  remove(content / "dropped");
  Replace(content / "Hotfix.dll", "the downloaded module", "a NEW AND BETTER one.");
  const Manifest next = Publish("3");
  server.ForgetRequests();
  EXPECT_THAT(RunToMain(), HasInOrder({"New content", "Main entered: 3\n", "NEW AND BETTER"}));
  EXPECT_THAT(server.Requests("/cdn/"), SizeIs(3));
  EXPECT_THAT(NamesIn(cache),
              testing::UnorderedElementsAre(next.At("Hotfix.dll").hash, next.At("unchanged").hash));
}

TEST_F(ProgramTest, TheSameVersionAtAnotherAddressIsOtherContent) {
  Write(content / "unchanged", "the same at both addresses");
  Publish("2");
  RunToMain();

  remove_all(cdn);
  Replace(content / "Hotfix.dll", "the downloaded module", "the one that is LIVE.");
  const Manifest live = Publish("2");
  rename(cdn / "Main", cdn / "LiveMain");
  server.Reply("/check",
               R"({"code": 200, "data": {"resourceUrl": ")" + server.Url() + "cdn/Live\"}}");
  server.ForgetRequests();
  EXPECT_THAT(RunToMain(), HasSubstr("LIVE"));
  EXPECT_THAT(server.Requests(live.At("unchanged").hash), IsEmpty());
}

TEST_F(ProgramTest, DecliningFetchesNothing) {
  Publish("2");
  EXPECT_EQ(Launch()->Finish(), 1);
  EXPECT_THAT(NamesIn(cache), IsEmpty());
  EXPECT_EQ(Events().back(), "Dowload_cancel_button");
}

TEST_F(ProgramTest, PlaysOfflineWhenTheReplyCannotBeRead) {
  server.Reply("/check", R"({"code": 200})");
  EXPECT_THAT(RunToMain(), HasInOrder({"Main entered: 1.0.0\n", "came with the application"}));
  EXPECT_THAT(server.Requests(), SizeIs(1));
}

TEST_F(ProgramTest, AFirstAndAWarmStartEachLeaveTheirEvents) {
  Publish("2");
  Write(data / "ShowLog.txt", "");
  Write(root / "device.json", R"({"deepLink": "app://open?gclid=click"})");
  const Texts download{
      "UpdateManager_DownLoadFileList_Start", "UpdateManager_CompareFileList_Start",
      "UpdateManager_CompareFileList_End",    "Dowload_Sure_button",
      "UpdateManager_DownLoadFile_Start",     "UpdateManager_DownLoadFile_End"};
  for (Texts steps : {download, Texts()}) {
    remove(data / "events.jsonl");
    const auto launcher = Launch({"--headless", "--device", root / "device.json"});
    if (!steps.empty()) launcher->Send("ok\n");
    while (launcher->Output().find("Main entered") == std::string::npos ||
           launcher->Output().find("统计事件已发送: ") == std::string::npos ||
           launcher->Output().find("异步方法泛型注册完成") == std::string::npos) {
      launcher->AwaitLine("");
    }
    while (ReadFile(data / "stored-settings.json").find(R"("gclid":"click")") ==
           std::string::npos) {
      ASSERT_EQ(kill(launcher->Id(), 0), 0);
      std::this_thread::yield();
    }
    EXPECT_EQ(launcher->Finish(), 0);

    // The services keep their own time, so how the two series interleave is open. And whether
    // analytics is ready in time for "UpdateManager_Init" depends on the server's speed.
    Texts services;
    Texts update;
    for (const std::string& event : Events()) {
      const bool ofServices = event == "Install" || event.ends_with("Game");
      if (event != "UpdateManager_Init") (ofServices ? services : update).push_back(event);
    }
    steps.emplace_back("UpdateManager_UpdateComplete");
    EXPECT_EQ(update, steps);
    EXPECT_THAT(services, ElementsAre("Install", "OpenGame", "LaunchGame"));
  }
}

TEST_F(ProgramTest, ALoadedModuleReachesTheLaunchersServicesAfterTheSceneSwitch) {
  UseProbeModule("ReachProbe");
  Publish("2");
  Write(data / "ShowLog.txt", "");
  const std::string output = RunToMain();
  EXPECT_THAT(output,
              HasInOrder({"signer shared: true",
                          Format("metadata: {}\n", file_size(content / "System.dll")), "ads: true",
                          "ios: 404", "gray: 0", "native: hello", "microphone: true",
                          "token length: 20", "tasks: 42 0.5 1", "dialog: Probe | Done"}));
  EXPECT_THAT(output, Not(HasSubstr(*profile.push.token)));
  EXPECT_THAT(Events(), Contains("Purchase"));
  EXPECT_THAT(RunToMain(), HasSubstr("gray: 2"));
}

TEST_F(ProgramTest, ALoadedModuleUpdatesASubPackageAndRetriesAfterAFailure) {
  UseProbeModule("SubPackageProbe");
  Publish("2");
  const auto launcher = Launch();
  launcher->Send("ok\n");
  launcher->AwaitLine("dialog: Probe | Failed");

  remove_all(content);
  Write(content / "level", "the second harbor");
  Publish("2", "Extra");
  launcher->Send("ok\nok\n");
  EXPECT_EQ(launcher->Finish(), 0);
  EXPECT_THAT(launcher->Output(), HasInOrder({"Failed", "New content is available (17B)",
                                              "default kept: true", "level: the second harbor"}));
  EXPECT_THAT(server.Requests("Extra.version"), IsEmpty());
}

}  // namespace
