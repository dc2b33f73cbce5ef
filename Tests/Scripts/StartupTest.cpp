#include <sys/resource.h>

#include "Scripts/Main/DownLoader.h"
#include "Tests/Support/Fixture.h"

namespace {

// The version check gets no answer, so the launcher stays where it is.
class StartupTest : public Fixture {
 protected:
  StartupTest() { server.Break("/check", Fault::Silent); }

  void Begin() {
    StartApp();
    Step();
    Step();
  }

  // The header of a further check.
  std::string Description() {
    const size_t before = server.Requests().size();
    Part<DownLoader>("Launcher").VersionCheck();
    server.AwaitRequests("/check", before + 1);
    return server.Requests().back().headers["SYSAGENTS"];
  }
};

TEST_F(StartupTest, TheFirstFrameSetsTheScreenUpAndMarksItsStagesInOrder) {
  Replace(startScene, R"("PlayMode": "Host")", R"("PlayMode": "Offline")");
  StartApp();
  engine->screen.fullScreen = true;
  Step(5s);
  EXPECT_THAT(
      TakeLog(),
      testing::AllOf(
          Not(HasSubstr("TipConfig资源加载完成")),
          HasInOrder({"I brisklyne-code-log: <color=#00FF00>[性能监控]</color> 应用启动开始: "
                      "<color=#FFFF00>0.00ms</color> (相对启动时间)\n",
                      "设置全屏模式", "设置屏幕和帧率", "开始异步加载TipConfig",
                      "开始加载多语言配置", "isMainPackage检查: True, PlayMode: Host", "初始化完成",
                      "启动阶段网络请求，使用优化超时: 10秒", "开始网络请求: /system/update/check",
                      "传输数据内容:{\"sign\":", "热更新流程已启动", "执行完成"})));
  EXPECT_TRUE(!engine->screen.fullScreen && engine->screen.neverSleep);
  EXPECT_EQ(engine->screen.targetFrameRate, 60);
  Step();
  EXPECT_THAT(Log(),
              HasInOrder({"TipConfig资源加载完成", "多语言配置解析完成", "开始延迟SDK初始化"}));
}

TEST_F(StartupTest, TheSceneSetsTheLogUp) {
  Replace(startScene, R"("Debug", "IsOpenReporter": false)", R"("Warn", "IsOpenReporter": true)");
  StartEngine().Start();
  Step();
  EXPECT_EQ(Main::LogSetting::LogLevel, Main::LogLevel::Warn);
  EXPECT_TRUE(Object("LogReporter/LogViewer")->active);
}

TEST_F(StartupTest, OnlyFinishedStagesPastThreeSecondsWarn) {
  for (const auto& [passed, warns] : {std::pair{3000ms, false}, {3001ms, true}}) {
    StartApp();
    Step();
    Step(passed);
    const std::string log = TakeLog();
    EXPECT_EQ(
        log.find(
            "W brisklyne-code-log: ⚠️ 性能警告: 多语言配置解析完成 耗时过长 "
            "(300") != log.npos,
        warns);
    EXPECT_THAT(log, Not(HasSubstr("性能警告: 开始延迟SDK初始化")));
  }
}

TEST_F(StartupTest, TheReportListsEachStageOnceWithItsFirstTime) {
  Begin();
  Step(250ms);
  Part<DownLoader>("Launcher").VersionCheck();
  EXPECT_THAT(TakeLog(), HasSubstr("/system/update/check: <color=#FFFF00>250.00ms"));
  Part<DownLoader>("Launcher").PrintPerformanceReport();
  EXPECT_THAT(
      Log(), HasInOrder({"= 启动性能报告 =", "<color=#00FF00>总启动时间: 250.00ms (0.25秒)</color>",
                         "-----", "应用启动开始: 0.00ms", "/system/update/check: 0.00ms",
                         "多语言配置解析完成: 0.00ms", "====="}));
  EXPECT_THAT(Log(), Not(HasSubstr("check: 250.00ms")));
}

TEST_F(StartupTest, TheLanguageCodeFollowsTheLanguageOnlyInTheRunThatChoosesIt) {
  for (const auto& [language, key, code] :
       {std::tuple{SystemLanguage::Chinese, "tradCn", "0/FCN;"},
        {SystemLanguage::ChineseSimplified, "tradCn", "0/FCN;"},
        {SystemLanguage::ChineseTraditional, "tradCn", "0/FCN;"},
        {SystemLanguage::Japanese, "jp", "0/JP;"},
        {SystemLanguage::Other, "en", "0/EN;"}}) {
    profile.info.language = language;
    server.ForgetRequests();
    StartApp();
    engine->store.Set("MultiLanguageKey", "");
    Step();
    server.AwaitRequests("/check", 1);
    EXPECT_EQ(engine->store.Get("MultiLanguageKey"), key);
    EXPECT_THAT(Description(), HasSubstr(code));
  }
  engine->store.Set("MultiLanguageKey", "jp");
  EXPECT_EQ(DownLoader::GetLanguage(), "jp");
  EXPECT_THAT(Description(), HasSubstr("0/EN;"));
}

TEST_F(StartupTest, ALanguageWithoutATableIsReportedAsEnglish) {
  profile.info.language = SystemLanguage::Japanese;
  Write(tipConfig, R"({"hot": {"en": {}}})");
  Begin();
  server.AwaitRequests("/check", 1);
  EXPECT_THAT(Description(), HasSubstr("0/EN;"));
}

TEST_F(StartupTest, TheDescriptionHasItsPartsAndNoControlCharacters) {
  profile.info = {DevicePlatform::Ios,
                  SystemLanguage::Other,
                  "iOS 17",
                  "Pho\r\nX-Evil: 1",
                  "",
                  "2.5",
                  -210min,
                  {}};
  Begin();
  server.AwaitRequests("/check", 1);
  EXPECT_EQ(
      Description(),
      "Mozilla/5.0 (IOS; OS/iOS 17; B/lumenquay; V/2.5/0.0.1; C/65535.0; 0/EN; BD/Pho  X-Evil: 1; "
      "TZ/+03:30; ID/; RES/0.0.1)");
  engine->store.Set("game_version", "3\0.1"s);
  engine->store.Set("tourist_ID", "a\nb");
  EXPECT_THAT(Description(), HasInOrder({"V/2.5/3 .1;", "ID/a b; RES/3 .1)"}));
}

TEST_F(StartupTest, TheTouristIdDependsOnThePlatformAndIsKept) {
  profile.android.secureSettings = {{"android_id", "abc"}};
  profile.android.build = {{"CPU_ABI", "arm"}, {"BOARD", "b"}, {"BRAND", "café"},
                           {"DEVICE", "d"},    {"MODEL", "m"}, {"PRODUCT", "p"}};
  profile.android.userHandle = 10;
  using enum DevicePlatform;
  for (const auto& [platform, stored, expected] :
       {std::tuple{Android, "NuLL", "a0c45b24a0db1a5d0d31b29412a9c1ad"},  // by openssl md5
        {Android, "kept", "kept"},
        {Ios, "null", ""},
        {MacEditor, "", "[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"},
        {LinuxEditor, "NULL", "NULL"}}) {
    profile.info.platform = platform;
    StartEngine().store.Set("tourist_ID", stored);
    const std::string id = DownLoader::GetTouristID();
    EXPECT_THAT(id, testing::MatchesRegex(expected));
    EXPECT_EQ(engine->store.Get("tourist_ID"), id);
  }
}

TEST_F(StartupTest, UnreadableAndroidPropertiesDoNotStopTheStart) {
  profile.android.readable = false;
  Begin();
  server.AwaitRequests("/check", 1);
  EXPECT_THAT(server.Requests()[0].headers["SYSAGENTS"],
              HasInOrder({"(Android;", "C/1016.0;", "ID/;"}));
  EXPECT_EQ(engine->store.Find("tourist_ID"), std::nullopt);
  EXPECT_THAT(Log(), HasInOrder({"W ", "cannot be read", "执行完成"}));
}

TEST_F(StartupTest, AnIndexThatCannotBeFinishedDoesNotStopTheStart) {
  // The walk holds every folder above it open.
  constexpr rlim_t openFiles = 200;
  Path deep = app / "Files";
  for (rlim_t i = 0; i < openFiles; ++i) deep /= "a";
  create_directories(deep);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlimit lowered{openFiles, limit.rlim_max};

  StartApp();
  setrlimit(RLIMIT_NOFILE, &lowered);
  Step();
  setrlimit(RLIMIT_NOFILE, &limit);
  EXPECT_THAT(Log(), HasInOrder({"W ", "Too many open files", "热更新流程已启动"}));
}

TEST_F(StartupTest, ServicesWaitFiveSecondsForUnreadableTextsAndThenOneOfGameTime) {
  Write(tipConfig, "{");
  Begin();
  Step(4999ms);
  EXPECT_THAT(TakeLog(), testing::AllOf(HasSubstr("E std::runtime_error: TipConfig"),
                                        Not(HasSubstr("等待时长"))));
  Step(1ms);
  EXPECT_THAT(Log(), HasInOrder({"W brisklyne-code-log: 多语言配置加载超时，使用默认配置",
                                 "等待时长: 5000.00ms"}));
  Step(999ms);
  EXPECT_THAT(Events(), ElementsAre("Install"));
  Step(1ms);
  EXPECT_THAT(Events(), ElementsAre("Install", "OpenGame", "LaunchGame"));
  EXPECT_THAT(ReadFile(data / "events.jsonl"),
              HasSubstr(R"({"deviceId":")" + profile.info.identifier));
}

TEST_F(StartupTest, MissingTextsDoNotHoldTheServicesUp) {
  remove(tipConfig);
  Begin();
  EXPECT_THAT(Log(), HasInOrder({"E brisklyne-code-log: ❌ 加载TipConfig失败，使用空字典",
                                 "等待时长: 0.00ms"}));
}

TEST_F(StartupTest, WithoutAnalyticsOnlyAttributionIsSent) {
  for (const auto& [status, line] : std::map<std::optional<std::string>, std::string>{
           {"Disabled", "E Could not resolve all dependencies of the analytics service: Disabled"},
           {std::nullopt, "I brisklyne-code-log: Error : std::runtime_error"}}) {
    profile.analyticsStatus = status;
    remove(data / "events.jsonl");
    Begin();
    Step(1s);
    EXPECT_THAT(TakeLog(), HasSubstr(line));
    EXPECT_THAT(Events(), ElementsAre("OpenGame"));
  }
}

TEST_F(StartupTest, TheClickIdOfADeepLinkIsStoredEvenAfterTheLauncherHasGone) {
  for (const auto& [link, stored, warns] :
       {std::tuple{"app://open?x&gclid=a%20b+c#d", "a b+c", false},
        {"app://open??gclid=YQ==", "YQ==", false},
        {"app://open?GCLID=a&gclid=", "old", false},
        {"app://open?gclid=a&&&", "old", true},
        {"open?gclid=a", "old", true},
        {"", "old", false}}) {
    // Calls back on another thread, and has done so by the time the frame ends.
    static struct : Attribution {
      void Track(const AttributionEvent&) override {}
      void RequestLastDeepLink(LinkCallback callback) override { std::jthread(callback, link); }
      std::string link;
    } attribution;
    attribution.link = link;
    Write(data / "ShowLog.txt", "");
    StartEngine([](Services& services) { services.attribution = &attribution; }).Start();
    engine->store.Set("gclid", "old");
    Step();
    EnterScene("");
    Step();
    TakeLog();
    Step(1s);
    EXPECT_EQ(engine->store.Get("gclid"), stored) << link;
    EXPECT_EQ(Log().find("W ") != std::string::npos, warns) << link;
    EXPECT_THAT(Log(), HasSubstr("统计事件已发送"));
  }
}

TEST_F(StartupTest, TheWarmUpComesFirstAndItsChainTakesItsTwentyOneSteps) {
  StartApp();
  EXPECT_THAT(TakeLog(),
              StartsWith("I 开始注册异步任务的基础泛型实例\nI 异步任务的基础泛型实例注册完成\n"
                         "I 开始注册异步任务的扩展操作\nI 异步任务的扩展操作注册完成\n"
                         "I 开始注册异步任务的操作\nI 异步任务的操作注册完成\n"));
  engine->timeScale = 0;
  for (int frame = 0; frame < 30; ++frame) Step(10ms);
  engine->timeScale = 1;
  // Nineteen steps of one frame each, and two of 100 ms.
  for (int frame = 0; frame < 19 + 10 + 9; ++frame) Step(10ms);
  EXPECT_THAT(TakeLog(),
              testing::AllOf(Not(HasSubstr("异步方法泛型注册完成")), Not(HasSubstr("\nE "))));
  Step(10ms);
  EXPECT_THAT(Log(), HasSubstr("I 异步任务的异步方法泛型注册完成\n"));
}

TEST_F(StartupTest, TheWarmUpsWorkRunsOutExceptForTheWaitForAKey) {
  Write(startScene, R"({"objects": []})");
  StartApp();
  EXPECT_EQ(engine->pool.JobCount(), 3 + 4);  // the requests and the runs
  // Iterators, futures, delays, held conditions, changes, the forgotten function and the chain.
  EXPECT_EQ(engine->scheduler.Count(), 2 + 3 + 6 + 5 * 2 + 3 + 2 + 3);
  for (int frame = 0; frame < 30; ++frame) Step(1s);
  RunUntil([&] { return engine->scheduler.Count() == 2; });
  engine->screen.anyKeyHeld = true;
  Step();
  EXPECT_EQ(engine->scheduler.Count(), 0);
}

TEST_F(StartupTest, TheWarmUpLeavesTwoObjectsForTheFirstSceneToRemove) {
  Write(startScene, "{}");
  EXPECT_THAT([&] { StartApp(); }, Fails("objects: is missing"));
  Texts names;
  for (const auto& object : engine->stage.Root().Children()) names.push_back(object->name);
  EXPECT_THAT(names, ElementsAre("Temp", "New Object"));
}

}  // namespace
