/*
 * Checks the version check that opens a start: which failures lead to the dialog with Retry and
 * Quit, how long it may take, and how the reply sets the play mode, the host addresses and the
 * log. Tests script the answer to "/check", start the app and read the result from the launcher's
 * fields, the dialog and the log. The last test calls HttpPost directly.
 */
#include "Scripts/Main/DownLoader.h"
#include "Tests/Support/Fixture.h"

namespace {

const std::string failureDialog =
    "Notice|The update failed.\nPlease check your connection.|Retry|Quit";

using VersionCheckTest = Fixture;

TEST_F(VersionCheckTest, EveryFailedCheckOffersRetryAndQuit) {
  // The first three bring no usable response and log the kind of error; the others log the
  // beginning of the reply that could not be used.
  const std::pair<std::function<void()>, std::string> failures[]{
      {[&] { server.Break("/check", Fault::HangUp); }, "链接错误:ConnectionError"},
      {[&] { server.Break("/check", Fault::Endless); }, "链接错误:ConnectionError"},
      {[&] { server.Break("/check", Fault::Unavailable); }, "链接错误:ProtocolError"},
      {[&] { server.Break("/check", Fault::HtmlPage); }, "错误信息:<html>"},
      {[&] { server.Break("/check", Fault::Empty); }, "错误信息:\n"},
      {[&] { server.Reply("/check", R"({"code": "500"})"); }, "错误信息:{"},
      {[&] { server.Reply("/check", R"({"code": null})"); }, "错误信息:{"},
      {[&] { server.Reply("/check", std::string(100000, '[')); }, "错误信息:[["},
  };
  StartApp();
  for (const auto& [breakServer, line] : failures) {
    // The server changes before Retry is pressed, so the new request meets the next failure. In
    // the first round no dialog is open and the start itself sends the request.
    breakServer();
    if (!Dialog().empty()) Press("Buttons/Ok");
    EXPECT_EQ(AwaitDialog(), failureDialog);
    EXPECT_THAT(TakeLog(), HasSubstr("I brisklyne-code-log: " + line));
  }
  EXPECT_THAT(server.Requests(), SizeIs(std::size(failures)));
  Step();
  Press("Buttons/No");
  EXPECT_TRUE(engine->IsQuitRequested());
  EXPECT_THAT(Events(), ElementsAre("Install"));
}

TEST_F(VersionCheckTest, TimesOutAfterTenSeconds) {
  server.Drip("/check");
  StartApp();
  Step();
  // The request has to be out before the clock moves, or the ten seconds would not be measured
  // from its start.
  server.AwaitRequests("/check", 1);
  Step(9s);
  server.Release();  // a sign of life does not extend it
  Step(1s);
  EXPECT_EQ(AwaitDialog(), failureDialog);
}

TEST_F(VersionCheckTest, TheDialogAppearsWithoutAnyTexts) {
  remove(tipConfig);
  server.Break("/check", Fault::Empty);
  StartApp();
  EXPECT_EQ(AwaitDialog(), "Notice|The update failed.|Retry|Quit");
}

struct ReplyRow {
  const char* name;
  const char* reply;
  AssetPlayMode mode;
  const char* host = nullptr;  // null where it keeps its value
};
const ReplyRow replyRows[]{
    {"CodeAsText", R"({"code": "200", "data": {"resourceUrl": "u/", "other": [], "target": null}})",
     AssetPlayMode::Host, "u/"},
    {"BrokenText",
     "{\"code\": 200, \"msg\": \"\\ud83d \xff\xe4\", \"data\": {\"resourceUrl\": \"u/\"}}",
     AssetPlayMode::Host, "u/"},
    {"OnlyLoneSurrogatesGo",
     R"({"code": 200, "data": {"resourceUrl": "\ude00\uD83D\uD83D\uDE00\\ud83d\ud83d"}})",
     AssetPlayMode::Host, "\uFFFD\uFFFD😀\\ud83d\uFFFD"},
    {"NoAddress", R"({"code": 200, "data": {}})", AssetPlayMode::Host, ""},
    {"NoData", R"({"code": 200})", AssetPlayMode::Offline},
    {"NullData", R"({"code": 200, "data": null})", AssetPlayMode::Offline},
    {"NullProxy", R"({"code": 200, "data": {"resourceUrl": "u/", "proxy": null}})",
     AssetPlayMode::Offline},
    {"TypeAsText", R"({"code": 200, "data": {"type": "1"}})", AssetPlayMode::Offline},
    {"NumberAsHost", R"({"code": 200, "data": {"bizHost": 1}})", AssetPlayMode::Offline},
};
using VersionReply = TableFixture<ReplyRow>;
FOR_EACH_ROW(VersionReply, replyRows);

TEST_P(VersionReply, ChoosesThePlayMode) {
  server.Reply("/check", GetParam().reply);
  StartApp();
  const auto& launcher = Part<DownLoader>("Launcher");
  // Read before the reply is handled, since offline play has to leave the configured host in
  // place.
  const std::string configured = launcher.DefaultHostServer;
  AwaitLog("InitPackage 开始");
  const bool host = GetParam().mode == AssetPlayMode::Host;
  EXPECT_EQ(launcher.PlayMode, GetParam().mode);
  EXPECT_EQ(launcher.DefaultHostServer, host ? GetParam().host : configured);
  EXPECT_EQ(launcher.FallbackHostServer, launcher.DefaultHostServer);
  EXPECT_EQ(Object("Canvas/Page/Progress/Tip")->active, host);
  EXPECT_EQ(Log().find("E brisklyne-code-log: ") == std::string::npos, host);
}

TEST_F(VersionCheckTest, TheServerCanOpenTheLogOnceThePackageStepHasBegun) {
  server.Reply("/check", R"({"code": 200, "data": {"proxy": true}})");
  // After StartApp the log would hold the line that begins the package step. Here it is missing
  // while the closing line is there, so the reply's "proxy" opened the log in between.
  StartEngine().Start();
  AwaitLog("InitPackage 完成");
  EXPECT_THAT(Log(), Not(HasSubstr("InitPackage 开始")));
  EXPECT_TRUE(Object("LogReporter/LogViewer")->active);
}

TEST_F(VersionCheckTest, AMissingLogSwitchChangesNothingElse) {
  Replace(startScene, R"({"type": "LogReporter"},)", "");
  server.Reply("/check", R"({"code": 200, "data": {"proxy": true}})");
  StartApp();
  AwaitLog("InitPackage 完成");
  EXPECT_THAT(Log(), testing::AllOf(HasSubstr("打开日志"), Not(HasSubstr("\nE "))));
  EXPECT_EQ(Part<DownLoader>("Launcher").PlayMode, AssetPlayMode::Host);
}

TEST_F(VersionCheckTest, OtherPostsAreSignedAlikeAndLaterKeepTheirOwnTimeout) {
  Publish("2");
  StartApp();
  AwaitDialog();
  TakeLog();
  auto& launcher = Part<DownLoader>("Launcher");
  std::vector<bool> results;
  const auto post = [&](const std::string& address, const TextMap& pairs) {
    launcher.StartRoutine(launcher.HttpPost(
        address, pairs, [&](bool ok, auto&) { results.push_back(ok); }, {}, 2));
  };
  const std::string url = DownLoader::serverUrl + DownLoader::hotUrl;
  post("no/scheme", {});
  // The request adds a "key" of its own, so this pair makes it occur twice. Neither this post nor
  // the one before it calls back, as the two results at the end show.
  post(url, {{"key", "1"}});
  EXPECT_THAT(Log(), HasInOrder({"E ", "not an absolute address", "E ", "occurs twice"}));

  post(url, {{"name", "中"}});
  RunUntil([&] { return !results.empty(); });
  EXPECT_THAT(server.Requests().back().body, testing::EndsWith(R"(","name":"\u4E2D"})"));
  server.Break("/check", Fault::Silent);
  post(url, {});
  // The start, the post with the name and this one make three. The limit of two seconds is the
  // last argument given to HttpPost.
  server.AwaitRequests("/check", 3);
  Step(2s);
  RunUntil([&] { return results.size() == 2; });
  EXPECT_THAT(results, ElementsAre(true, false));
}

}  // namespace
