/*
 * Plays whole updates against a scripted server and a controlled clock, and checks what the views,
 * the log and the store show of them. A test writes files to the content folder, publishes them as
 * a version, starts the app and answers its dialogs. The waiting helpers run the engine until a
 * dialog, a log line or the main scene turns up. The later tests first complete a main update,
 * then enter a second scene and drive another package's DownLoader there.
 */
#include "Platform/Assets/AssetManager.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/GameDecryptionServices.h"
#include "Scripts/Main/MessageBox.h"
#include "Tests/Support/Fixture.h"

namespace {

class UpdateStepsTest : public Fixture {
 protected:
  // Starts the application and confirms the download.
  void Begin() {
    // Files that a test wants in version 2 must be in the content folder before Begin is called.
    Publish("2");
    StartApp();
    AwaitDialog();
    Press("Buttons/Ok");
  }
  void AwaitMain() {
    RunUntil([&] { return engine->stage.HasLeftFirstScene(); });
  }
  std::string Progress() const {
    return Part<Label>("Canvas/Page/Progress/Percent").text + " " +
           Part<Label>("Canvas/Page/Progress/Tip").text;
  }
  // Runs on to scene "Main" or a dialog, and gives the tips that were shown on the way.
  Texts WatchTips() {
    Texts tips;
    // The scene is tested first because the labels belong to the first scene. The tip is noted
    // before the dialog is looked for, so the tip on show when a dialog opens still counts.
    RunUntil([&] {
      if (engine->stage.HasLeftFirstScene()) return true;
      const std::string& tip = Part<Label>("Canvas/Page/Progress/Tip").text;
      // Equal tips in a row count once; the first entry is whatever the label held when the wait
      // began.
      if (tips.empty() || tips.back() != tip) tips.push_back(tip);
      return !Dialog().empty();
    });
    return tips;
  }
  // Publishes the module that is built in, so that a test decides what there is to download.
  void UseBuiltInModule() {
    // The manifest gives each file's hash, which is also the file's name on disk. Publishing the
    // same bytes keeps the module out of the download, so a test's counts cover the files it
    // writes itself.
    const Path builtin = app / "Files/BuildinFiles";
    const Manifest manifest = Manifest::Parse(ReadFile(builtin / "Main-1.0.0.manifest"), "Main");
    Write(content / "Hotfix.dll", ReadFile(builtin / manifest.At("Hotfix.dll").hash));
  }
};

TEST_F(UpdateStepsTest, AFullUpdateTellsEachStepInOrder) {
  UseBuiltInModule();
  // 11 << 19 is 5,767,168 bytes, or 5.5 MB. With the 204,800 bytes of System.dll the download
  // comes to 5,971,968 bytes in two files.
  Write(content / "core/big", std::string(11 << 19, 'x'));
  Write(content / "System.dll", std::string(204800, ' '));  // refused, which stops nothing
  Publish("2");
  StartApp();
  // 5,971,968 / 1,048,576 is about 5.695: the question cuts it to 5MB, while the log rounds it to
  // 5.70MB.
  EXPECT_EQ(AwaitDialog(),
            "Notice|New content is available (5MB).\nDownload it now?|Download|Quit");
  EXPECT_THAT(server.Requests("/cdn/"), SizeIs(2));
  EXPECT_THAT(server.Requests()[1].target,
              testing::MatchesRegex("/cdn/Main/Main.version\\?6[0-9]{17}"));
  Press("Buttons/Ok");
  AwaitMain();

  // System.dll holds nothing but blanks, so its metadata gives result 1 where mscorlib.dll gives
  // 0. The lines after it show that the start goes on all the same.
  EXPECT_THAT(Log(),
              HasInOrder({"热更地址：" + server.Url() + "cdn/\n",
                          "InitPackage 开始",
                          "InitPackage 完成",
                          "GetResVersion 开始",
                          "GetResVersion 完成",
                          "UpdateManifest 开始",
                          "UpdateManifest 完成",
                          "Download 开始",
                          "检测到 2 个文件需要下载，总大小: 5.70MB",
                          "文件总数:2:::总大小:5971968",
                          "开始下载：文件名：core/big, 文件大小：5767168",
                          "文件总数：2, 已下载文件数：2, 下载总大小：5971968, 已下载大小：5971968",
                          "下载成功",
                          "更新完成!",
                          "Download 完成（成功）",
                          "LoadDll 开始",
                          "dll:Hotfix.dll  size:",
                          "dll:mscorlib.dll",
                          "dll:System.dll  size:204800",
                          "加载DLL System.dll (200.00KB)",
                          "dll:System.Core.dll",
                          "dll:EngineCore.dll",
                          "LoadDll 完成",
                          "StartGame 开始",
                          "开始加载AOT元数据",
                          "mscorlib.dll, 模式: Superset, 结果: 0",
                          "System.dll, 模式: Superset, 结果: 1",
                          "AOT元数据加载完成",
                          "开始加载Hotfix.dll",
                          "Hotfix.dll加载完成",
                          "开始加载Main场景",
                          "Main场景加载请求已发送",
                          "启动性能报告"}));
  EXPECT_EQ(engine->store.Get("game_version"), "2");
  EXPECT_THAT(DownLoader::GetAssetData("System.dll"), SizeIs(204800));
  EXPECT_THROW(DownLoader::GetAssetData("system.dll"), std::out_of_range);
}

TEST_F(UpdateStepsTest, TheViewFollowsADownloadOfTenFilesAtATime) {
  UseBuiltInModule();
  for (char letter = 'a'; letter < 'a' + 20; ++letter)
    Write(content / Format("{}", letter), std::string(2048, letter));
  Publish("2");
  StartApp();
  EXPECT_THAT(WatchTips(),
              ElementsAre("", "Checking for updates...", "Fetching the list of files..."));

  server.ForgetRequests();
  server.Break("/cdn/", Fault::Silent);
  Press("Buttons/Ok");
  // Ten requests are open and their replies are held back. 10 of 40KB is 25%, on average 1KB for
  // each 2KB file, so bytes of unfinished files are counted too.
  RunUntil([&] { return Part<Label>("Canvas/Page/Progress/Size").text == "10/40KB"; });
  EXPECT_THAT(server.Requests(), SizeIs(10));
  EXPECT_EQ(Progress(), "25% Downloading...");
  EXPECT_EQ(Part<Slider>("Canvas/Page/Progress/Bar").Value(), 0.25);
  server.Release();
  EXPECT_THAT(WatchTips(), ElementsAre("Downloading...", "Update complete."));
}

TEST_F(UpdateStepsTest, AudioLoadsFromTheServersPackage) {
  Write(content / "a_gameres_audio", "sound");
  Begin();
  AwaitMain();
  EXPECT_EQ(Await(AssetManager::DefaultPackage()->LoadRawFile("a_gameres_audio")).Result(),
            "sound");
}

TEST_F(UpdateStepsTest, OfflineThereIsNothingToDownloadAndAudioLoadsToo) {
  Write(content / "a_gameres_audio", "sound");
  Publish("2");
  // The published folder becomes the built-in one. The old folder has to go first, as rename does
  // not replace a directory with files in it. The reply without "data" then selects offline play.
  remove_all(app / "Files/BuildinFiles");
  rename(cdn / "Main", app / "Files/BuildinFiles");
  server.Reply("/check", R"({"code": 200})");
  StartApp();
  EXPECT_EQ(WatchTips().back(), "Everything is up to date.");
  EXPECT_EQ(Await(AssetManager::DefaultPackage()->LoadRawFile("a_gameres_audio")).Result(),
            "sound");
}

TEST_F(UpdateStepsTest, EachSilentRequestTimesOutAndIsRetriedFromItsOwnStep) {
  const std::string module = Publish("2").At("Hotfix.dll").hash;
  // Time passes only once the file has been asked for, and then through all its retries.
  const auto waitOut = [&](const std::string& file) {
    // Moving on by one second at a time lets each attempt reach its own timeout before the dialog
    // ends the wait.
    RunUntil([&] {
      if (!server.Requests(file).empty()) clock.Advance(1s);
      return !Dialog().empty();
    });
    return Dialog();
  };
  server.Break(".version", Fault::Silent);
  StartApp();
  EXPECT_THAT(waitOut(".version"),
              HasSubstr("|The latest version could not be looked up.|Retry|Quit"));
  EXPECT_EQ(Progress(), "0% The latest version could not be looked up.");
  const std::string folder = server.Url() + "cdn/Main/";
  EXPECT_THAT(Log(), HasSubstr("W brisklyne-code-log: " + folder + "Main.version?"));

  server.Mend();
  server.Break(".manifest", Fault::Silent);
  Press("Buttons/Ok");
  EXPECT_THAT(waitOut(".manifest"), HasSubstr("|The list of files could not be fetched.|"));
  EXPECT_EQ(Progress(), "0% " + folder + "Main-2.manifest: timed out after 60 s");

  // Version 3 appears after version 2 has been looked up. Retry goes back to fetching the list and
  // not to the lookup, so the run ends with version 2 in the store.
  Publish("3");
  server.Mend();
  server.Break(module, Fault::Silent);
  Press("Buttons/Ok");
  AwaitDialog();
  Press("Buttons/Ok");
  EXPECT_THAT(waitOut(module), HasSubstr("|The download could not be completed.|"));
  EXPECT_THAT(Progress(), StartsWith("100% The update failed."));
  EXPECT_THAT(Log(), HasInOrder({"下载出错：文件名：Hotfix.dll, 错误信息：" + folder + module +
                                     ": timed out after 60 s",
                                 "下载失败", "W brisklyne-code-log: 更新失败！", "Download 失败"}));

  server.Mend();
  Press("Buttons/Ok");
  EXPECT_THAT(AwaitDialog(), HasSubstr("|Download|Quit"));
  Press("Buttons/Ok");
  AwaitMain();
  EXPECT_EQ(engine->store.Get("game_version"), "2");
  const Texts events = Events();
  // Ok is pressed five times, three times on Retry and twice on Download; the event counts the
  // retries.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Regeng_RetryClick_button"), 3);
}

TEST_F(UpdateStepsTest, AFileIsTriedFourTimes) {
  const std::string module = Publish("2").At("Hotfix.dll").hash;
  server.Break(module, Fault::Unavailable);
  Begin();
  EXPECT_THAT(AwaitDialog(), HasSubstr("could not be completed"));
  EXPECT_THAT(server.Requests(module), SizeIs(4));
}

TEST_F(UpdateStepsTest, ThePackageStepIsReportedWhenAnalyticsIsReadyInTime) {
  // The package step cannot start while this reply is held back. Waiting for the first event
  // therefore makes sure that analytics is ready when the step begins.
  server.Break("/check", Fault::Silent);
  StartApp();
  RunUntil([&] { return !Events().empty(); });
  server.Release();
  AwaitLog("InitPackage 完成");
  EXPECT_THAT(Events(), ElementsAre("Install", "UpdateManager_Init"));
}

TEST_F(UpdateStepsTest, AnEmptyFailureTextMeansNoDialog) {
  Write(tipConfig, R"({"hot": {"en": {"get_res_version_fail": ""}}})");
  // Nothing has been published, so the version lookup fails; the log has to mark the moment, as no
  // dialog will.
  StartApp();
  AwaitLog("GetResVersion 失败");
  EXPECT_EQ(Dialog(), "");
}

TEST_F(UpdateStepsTest, BrokenTextsDoNotStopTheDownload) {
  // The text asks for a second value with {1}, and formatting it fails. The question then uses
  // another wording that still tells the size, and the download runs on.
  Write(tipConfig, R"({"hot": {"en": {"checked_hot_res": "{1}"}}})");
  Publish("2");
  StartApp();
  EXPECT_THAT(AwaitDialog(), HasInOrder({"Download an update of ", "B?"}));
  Press("Buttons/Ok");
  AwaitMain();
  EXPECT_THAT(Log(),
              HasSubstr("E brisklyne-code-log: OnDownloadProgressUpdateFunction Error:\n  at "));
}

TEST_F(UpdateStepsTest, ADownloadOfZeroBytesIsComplete) {
  UseBuiltInModule();
  Write(content / "empty", "");
  Begin();
  std::string seen;
  // The view is read just as the success line is written, because the tip changes once the update
  // is complete. Zero of zero bytes has to show as 100%.
  HostLog::SetOutput([&](const LogLine& line) {
    if (line.text.ends_with("下载成功")) seen = Progress();
  });
  AwaitMain();
  EXPECT_EQ(seen, "100% Downloading...");
}

TEST_F(UpdateStepsTest, TheModuleMayHaveAnotherName) {
  Replace(startScene, R"("packageName": "Main",)",
          R"("packageName": "Main", "HotDllName": "Game.so",)");
  rename(content / "Hotfix.dll", content / "Game.so");
  Begin();
  AwaitMain();
}

TEST_F(UpdateStepsTest, AMissingMainPackageIsAFailureWithADialog) {
  Replace(startScene, R"("packageName": "Main")", R"("packageName": "Other")");
  StartApp();
  EXPECT_THAT(AwaitDialog(), HasSubstr("could not be looked up"));
  Press("Buttons/No");
  EXPECT_EQ(Events().back(), "Regeng_cancelClick_button");
  EXPECT_TRUE(engine->IsQuitRequested());
}

// One change to the content that spoils the hand-over after a working download, with the error the
// log must name.
struct HandOverRow {
  const char* name;
  const char* file;
  const char* content;  // null to leave the file out
  const char* error;
};
const HandOverRow handOverRows[]{
    {"ModuleRefused", "Hotfix.dll", "text", "Hotfix.dll: module refused"},
    {"MetadataMissing", "System.dll", nullptr, "System.dll: not in version 2"},
    {"SceneUnreadable", "Main.scene.json", "{}", "Main场景加载失败: objects: is missing"},
};
struct FailedHandOver : UpdateStepsTest, testing::WithParamInterface<HandOverRow> {};
FOR_EACH_ROW(FailedHandOver, handOverRows);

TEST_P(FailedHandOver, ShowsTheDownloadStepsDialog) {
  const HandOverRow& row = GetParam();
  remove(content / row.file);
  if (row.content) Write(content / row.file, row.content);
  Begin();
  // The second round shows that Retry runs the download step again. No question comes between,
  // since the files are already there. TakeLog empties the log, so each round is judged by its own
  // lines.
  for (int round = 0; round < 2; ++round) {
    EXPECT_THAT(AwaitDialog(), HasSubstr("|The download could not be completed.|Retry|"));
    EXPECT_THAT(TakeLog(), HasInOrder({"Download 开始", "E brisklyne-code-log: "s + row.error}));
    Press("Buttons/Ok");
  }
  EXPECT_EQ(engine->store.Find("game_version"), std::nullopt);
}

TEST_F(UpdateStepsTest, AnyErrorOfTheHandOverShowsTheDownloadStepsDialog) {
  Begin();
  AwaitLog("dll:Hotfix.dll");
  // The files of the list are being read by now, so this name comes too late to be read with them,
  // and the step that uses the list finds no bytes for it.
  DownLoader::AOTMetaAssemblyNames().emplace_back("Late.dll");
  EXPECT_THAT(AwaitDialog(), HasSubstr("|The download could not be completed.|Retry|"));
  EXPECT_THAT(Log(), HasSubstr("E brisklyne-code-log: Late.dll has not been read"));
}

TEST_F(UpdateStepsTest, TheFilesOfTheHandOverAreHeldOnce) {
  // Notes where the load put the bytes.
  struct Watching : GameDecryptionServices {
    uint64_t LoadFromFileOffset(const BundleFile& file) const override {
      place = file.verifiedBytes.data();
      return bundleFileOffset;
    }
    mutable const void* place = nullptr;
  };
  Write(content / "_gameres_audio", "large");
  // The list names files that are read for the hand-over, so adding this one makes the update load
  // and keep it.
  DownLoader::AOTMetaAssemblyNames().emplace_back("_gameres_audio");
  Publish("2");
  StartApp();
  AwaitDialog();
  const auto watching = std::make_shared<Watching>();
  const std::string address = server.Url() + "cdn/Main";
  // Initialises the package again while the question is open, so that the file is later loaded
  // through the watching service. The test keeps its own share of the service to read the address
  // afterwards.
  Await(AssetManager::DefaultPackage()->Initialize(
      {std::make_shared<DownLoader::BuiltinFileQueryServices>(), watching, address, address}));
  Press("Buttons/Ok");
  AwaitMain();
  // Equal addresses mean that the loaded bytes themselves are handed on, not a copy.
  EXPECT_EQ(DownLoader::GetAssetData("_gameres_audio").data(), watching->place);
}

TEST_F(UpdateStepsTest, ASecondCheckLeavesTheFailedStepToItsRetry) {
  StartApp();
  AwaitDialog();
  // The first update is still waiting at its dialog, so this check is turned down. Retry then
  // succeeds once a version is published, which shows that the refusal did not disturb it.
  Part<DownLoader>("Launcher").VersionCheck();
  AwaitLog("E std::logic_error: the asset-package manager is initialised already");
  Publish("2");
  Press("Buttons/Ok");
  AwaitLog("GetResVersion 完成");
}

TEST_F(UpdateStepsTest, ARetryOpensACacheThatCouldNotBeOpenedBefore) {
  Publish("2");
  create_symlink(root / "absent", data / "Packages");
  StartApp();
  for (int round = 0; round < 2; ++round) {
    EXPECT_THAT(AwaitDialog(), HasSubstr("could not be looked up"));
    EXPECT_THAT(TakeLog(), HasInOrder({"GetResVersion 开始", "Main failed to initialise"}));
    // Removes the link itself, not its target, before the second Retry, so that the third attempt
    // can open the cache.
    if (round == 1) remove(data / "Packages");
    Press("Buttons/Ok");
  }
  EXPECT_THAT(AwaitDialog(), HasSubstr("|Download|Quit"));
}

// Works with a DownLoader that is not marked as the main package. Its check begins when a test
// calls VersionCheck, not when the scene starts.
class SubPackageTest : public UpdateStepsTest {
 protected:
  // A downloader in a later scene, after the main launcher has done its work.
  DownLoader& EnterWithPackage(const std::string& name) {
    Begin();
    AwaitMain();
    EnterScene(R"({"name": "Sub", "components": [
        {"type": "Label"}, {"type": "HotFixScene", "progress": "Sub", "tipTxt": "Sub"},
        {"type": "DownLoader", "_hotFixScene": "Sub", "packageName": ")" +
               name + R"("}]})");
    server.ForgetRequests();
    // The log is emptied before the Step in which the new component starts, so the lines it writes
    // at its start are there for the test.
    TakeLog();
    Step();
    return Part<DownLoader>("Sub");
  }

  // The same for a package "Extra" that holds one file, up to the question whether to download it.
  DownLoader& BeginExtra() {
    DownLoader& loader = EnterWithPackage("Extra");
    // Clears out the module and everything else, which leaves "level" as the package's single
    // file.
    remove_all(content);
    Write(content / "level", "harbor");
    Publish("2", "Extra");
    loader.DownloadSuccessEvent = [this] { outcomes.emplace_back("success"); };
    loader.DownloadFailEvent = [this] { outcomes.emplace_back("failure"); };
    loader.VersionCheck();
    AwaitDialog();
    return loader;
  }
  static Operation<Bytes> LoadLevel() {
    return AssetManager::FindPackage("Extra")->LoadRawFile("level");
  }

  Texts outcomes;
};

TEST_F(SubPackageTest, WaitsForTheModuleAndRecoversFromAnUnreadableReply) {
  DownLoader& loader = EnterWithPackage("Extra");
  EXPECT_THAT(TakeLog(), HasInOrder({"isMainPackage检查: False",
                                     "W brisklyne-code-log: ⚠️ isMainPackage = false"}));
  // Without "data" the reply selects offline play, and the manifest step fails for this package.
  // The same component can check again afterwards.
  server.Reply("/check", R"({"code": 200})");
  loader.VersionCheck();
  AwaitLog("UpdateManifest 失败");
  EXPECT_EQ(Dialog(), "");
  EXPECT_THAT(server.Requests("/check"), SizeIs(1));

  server.Mend();
  Publish("2", "Extra");
  // The main update stored its version under this key; the marker shows whether a sub-package
  // writes there too.
  engine->store.Set("game_version", "untouched");
  loader.DownloadSuccessEvent = [] { HostLog::Info("the event"); };
  loader.VersionCheck();
  AwaitDialog();
  Press("Buttons/Ok");
  AwaitLog("分包模式完成");
  EXPECT_THAT(Log(), HasInOrder({"LoadDll 开始", "StartGame 开始", "the event", "分包模式完成"}));
  EXPECT_THAT(Log(), Not(HasSubstr("dll:")));
  EXPECT_EQ(engine->store.Get("game_version"), "untouched");
}

TEST_F(SubPackageTest, ACheckDuringAnUpdateIsRefusedAndChangesNothing) {
  DownLoader& loader = BeginExtra();
  const auto checkAgain = [&] {
    // The first reply would switch to offline play and the second would move the host to "u/". A
    // refused check has to leave both settings, and the view, as the running update set them.
    for (const char* reply :
         {R"({"code": 200})", R"({"code": 200, "data": {"resourceUrl": "u/"}})"}) {
      server.Reply("/check", reply);
      TakeLog();
      loader.VersionCheck();
      AwaitLog("E std::logic_error: the package Extra exists already");
      EXPECT_EQ(loader.PlayMode, AssetPlayMode::Host);
      EXPECT_EQ(loader.DefaultHostServer, server.Url() + "cdn/");
      EXPECT_TRUE(Object("Sub")->active);
    }
  };
  checkAgain();
  server.Break("/Extra/", Fault::Silent);
  Press("Buttons/Ok");
  RunUntil([&] { return server.Requests("/Extra/").size() == 2; });
  checkAgain();

  server.Release();
  AwaitLog("分包模式完成");
  EXPECT_THAT(outcomes, ElementsAre("success"));
  EXPECT_EQ(Await(LoadLevel()).Result(), "harbor");
}

TEST_F(SubPackageTest, AnUpdateWhoseQuestionIsClosedHasEnded) {
  DownLoader& loader = BeginExtra();
  MessageBox::CloseAll();
  // Gives the update that was waiting on the question a step to end in before the next check.
  Step();
  loader.VersionCheck();
  EXPECT_THAT(AwaitDialog(), HasSubstr("|Download|Quit"));
}

TEST_F(SubPackageTest, APackageThatWorksGoesOnWorkingThroughLaterChecks) {
  DownLoader& loader = BeginExtra();
  Press("Buttons/Ok");
  AwaitLog("分包模式完成");
  const std::string moved = R"({"code": 200, "data": {"resourceUrl": ")" + server.Url() + "a/\"}}";
  // A blank entry restores the normal server, the second selects offline play and the third points
  // to an address without the package. Together with the first update that makes five outcomes,
  // one of them a failure.
  for (const std::string& reply : {""s, R"({"code": 200})"s, moved, ""s}) {
    reply.empty() ? server.Mend() : server.Reply("/check", reply);
    loader.VersionCheck();
    std::vector<Operation<Bytes>> loads;
    RunUntil([&, before = outcomes.size()] {
      // A new load starts in each round until the check reports, and each must succeed, even
      // beside the check that fails.
      loads.push_back(LoadLevel());
      return outcomes.size() > before;
    });
    for (const auto& load : loads) EXPECT_EQ(Await(load).Error(), "") << reply;
  }
  EXPECT_THAT(outcomes, ElementsAre("success", "success", "success", "failure", "success"));
}

TEST_F(SubPackageTest, ALaterCheckDownloadsAgainWhatTheCacheHasLost) {
  DownLoader& loader = BeginExtra();
  Press("Buttons/Ok");
  AwaitLog("分包模式完成");
  const Path folder = data / "Packages/Extra";
  const Path file = folder / "Files" / NamesIn(folder / "Files").at(0);
  for (const bool wholeFolder : {false, true}) {
    resize_file(file, 1);
    if (wholeFolder) remove_all(folder);
    outcomes.clear();
    loader.VersionCheck();
    // An outcome ends the wait as well, so a check that overlooks the loss fails at the assertion
    // below and does not wait for a dialog.
    RunUntil([&] { return !outcomes.empty() || !Dialog().empty(); });
    ASSERT_THAT(Dialog(), HasSubstr("|Download|Quit"));
    Press("Buttons/Ok");
    RunUntil([&] { return !outcomes.empty(); });
    EXPECT_THAT(outcomes, ElementsAre("success"));
    EXPECT_EQ(ReadFile(file), "harbor");
    EXPECT_TRUE(exists(folder / "saved.manifest"));
  }
}

TEST_F(SubPackageTest, CannotTakeTheMainPackagesName) {
  EnterWithPackage("Main").VersionCheck();
  AwaitLog("E std::logic_error: the package Main exists already");
}

TEST_F(SubPackageTest, ADownloadOutlivesItsComponentSafely) {
  DownLoader& loader = EnterWithPackage("Extra");
  const std::string module = Publish("2", "Extra").At("Hotfix.dll").hash;
  server.Break(module, Fault::Silent);
  loader.VersionCheck();
  AwaitDialog();
  Press("Buttons/Ok");
  RunUntil([&] { return !server.Requests(module).empty(); });
  // The new scene takes the component away, so loader must not be used from here on. The download
  // goes on without it and has to finish without logging an error.
  EnterScene("");
  server.Release();
  AwaitLog("下载成功");
  EXPECT_THAT(Log(), Not(HasSubstr("\nE ")));
}

}  // namespace
