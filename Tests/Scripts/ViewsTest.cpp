/*
 * Tests the dialogs and the views of the first page by pressing buttons, moving the clock and
 * reading back labels, objects and scales. The dialog tests follow panels as they are hidden, kept
 * and handed out again. The view tests use the sample's first scene without its update, so no
 * update dialog gets in the way; several change the config or the device profile and start the app
 * anew for each case.
 */
#include <cmath>
#include <set>

#include "Scripts/Main/HotFixScene.h"
#include "Scripts/Main/MessageBox.h"
#include "Scripts/Main/Slideshow.h"
#include "Tests/Support/Fixture.h"

namespace {

using enum MessageBox::EventId;

// Takes the place of the device and keeps the addresses it is asked to open.
struct RecordingDevice : Device {
  const DeviceInfo& Info() const override { return info; }
  void OpenUrl(const std::string& url) override { opened.push_back(url); }

  DeviceInfo info;
  Texts opened;
};

using DialogTest = Fixture;

TEST_F(DialogTest, AnswersOnceAndKeepsACallbackSetFromInsideTheCallback) {
  StartEngine();
  const auto dialog = MessageBox::Show("T", "M");
  EXPECT_EQ(Dialog(), "T|M|确定|取消");
  std::vector<MessageBox::EventId> answers;
  // The panel is already free when the callback runs, so Show hands out the same one and resets
  // its answer. The callback also replaces itself while running, and the replacement has to
  // survive its return to take the second answer.
  dialog->onComplete = [&](auto first) {
    answers.push_back(first);
    EXPECT_TRUE(dialog->isOk());
    EXPECT_EQ(MessageBox::Show("T2", "M2", "yes", "no"), dialog);
    EXPECT_FALSE(dialog->isOk());
    dialog->onComplete = [&](auto second) { answers.push_back(second); };
  };
  Press("Buttons/Ok");
  EXPECT_EQ(Dialog(), "T2|M2|yes|no");
  Press("Buttons/No");
  Part<Button>("T/Buttons/Ok").Click();
  EXPECT_THAT(answers, ElementsAre(Ok, No));
  EXPECT_FALSE(dialog->isOk());
}

TEST_F(DialogTest, ReusesTheLongestHiddenInFrontAndWithoutItsOldCallback) {
  StartEngine();
  const auto a = MessageBox::Show("A", "");
  const auto b = MessageBox::Show("B", "");
  const auto c = MessageBox::Show("C", "");
  a->onComplete = [](auto) { ADD_FAILURE(); };
  // b is hidden first, and its second Close must not queue it again; CloseAll then adds a and c.
  // The next two calls therefore get b and a. Pressing Ok puts a behind c, so the last call gets
  // c. The old callback of a must be gone by then, or the press would fail the test.
  b->Close();
  b->Close();
  MessageBox::CloseAll();
  EXPECT_EQ(Dialog(), "");
  EXPECT_EQ(MessageBox::Show("1", ""), b);
  EXPECT_EQ(MessageBox::Show("2", ""), a);
  EXPECT_THAT(Dialog(), StartsWith("2|"));
  Press("Buttons/Ok");
  EXPECT_EQ(MessageBox::Show("3", ""), c);
}

TEST_F(DialogTest, AWaitEndsHoweverTheDialogGoes) {
  StartEngine();
  const std::function<void()> endings[]{[&] { Press("Buttons/No"); }, MessageBox::CloseAll,
                                        MessageBox::Dispose, [&] { EnterScene(""); },
                                        [&] {
                                          // A second dialog disposes of the panels from inside its
                                          // own callback, the awaited one included.
                                          MessageBox::Show("", "")->onComplete = [](auto) {
                                            MessageBox::Dispose();
                                          };
                                          Press("Buttons/Ok");
                                        }};
  for (const auto& end : endings) {
    // The lambda captures nothing, which matters because it is destroyed after the call while its
    // coroutine goes on.
    const Task<> waiting = []() -> Task<> { co_await MessageBox::Show("T", "M"); }();
    Step();
    EXPECT_FALSE(waiting.IsDone());
    EXPECT_THAT(Dialog(), StartsWith("T|"));
    end();
    Step();
    EXPECT_TRUE(waiting.Succeeded());
  }
}

TEST_F(DialogTest, DisposingRemovesShownAndHiddenPanels) {
  StartEngine();
  MessageBox::Show("Shown", "");
  MessageBox::Show("Hidden", "")->Close();
  MessageBox::Dispose();
  EXPECT_THAT(engine->stage.Root().Children(), IsEmpty());
}

TEST_F(DialogTest, AnIncompleteTemplateLeavesNothingOnScreen) {
  Replace(app / "Resources/Dialogs/MessageBox.json", "\"Servers\"", "\"Other\"");
  StartEngine();
  EXPECT_THAT([] { MessageBox::Show("", ""); }, Fails("lacks \"Servers\""));
  EXPECT_EQ(Dialog(), "");
}

TEST_F(DialogTest, ATemplateThatIsStoredInactiveIsShown) {
  Replace(app / "Resources/Dialogs/MessageBox.json", "\"layer\"", R"("active": false, "layer")");
  StartApp();
  MessageBox::Show("T", "");
  EXPECT_THAT(Dialog(), StartsWith("T|"));
}

// The sample's first scene, with the update switched off.
class ViewsTest : public Fixture {
 protected:
  ViewsTest() { Replace(startScene, "\"isMainPackage\": true", "\"isMainPackage\": false"); }

  void Begin() {
    StartApp();
    Step();
  }
  std::string Text(const std::string& path) const {
    return Part<Label>("Canvas/Page/" + path).text;
  }
  void Click(const std::string& path) const { Part<Button>("Canvas/Page/" + path).Click(); }
};

TEST_F(ViewsTest, BothServiceButtonsOpenTheEscapedMailLink) {
  // Static because the engine is given its address and can outlive the local variables of the
  // test.
  static RecordingDevice recorder;
  Write(tipConfig, R"({"hot": {"en": {"server_topic": "Q&A #1+%41客"}}})");
  StartEngine([](Services& services) { services.device = &recorder; }).Start();
  Step();
  Click("Pv/Top/Servers");
  MessageBox::Show("T", "");
  Press("Servers");
  // The % of "%41" is itself escaped to %25, so it arrives as text and not as "A"; 客 becomes its
  // three UTF-8 bytes.
  const std::string link = "mailto:support@example.com?subject=Q%26A%20%231%2B%2541%E5%AE%A2";
  EXPECT_THAT(recorder.opened, ElementsAre(link, link));
  EXPECT_THAT(Dialog(), StartsWith("T|"));
}

TEST_F(ViewsTest, TheProgressViewTruncatesAndChoosesItsUnit) {
  Begin();
  auto& view = Part<HotFixScene>("Canvas/Page/Progress");
  const auto shown = [&] { return Text("Progress/Percent") + " " + Text("Progress/Size"); };
  EXPECT_EQ(shown(), "0% ");
  view.ShowProgress(0.5, "tip", 3000000);
  EXPECT_EQ(shown(), "50% 2/0");
  EXPECT_EQ(Text("Progress/Tip"), "tip");
  EXPECT_EQ(Part<Slider>("Canvas/Page/Progress/Bar").Value(), 0.5);

  // The total picks the unit: bytes below 1,024, KB below 1,048,576, otherwise MB. Numbers are cut
  // and not rounded, so 1,048,575 / 1,024 gives 1023 and 5,000,000 / 1,048,576 gives 4. With
  // nothing done the size stays blank. NAN counts as zero, and values too large for 32 bits stop
  // at the ends of that range.
  const std::tuple<int64_t, float, float, std::string> rows[]{
      {1023, 0.999F, 300, "99% 300/1023B"},
      {1024, 1, 1024, "100% 1/1KB"},
      {1048575, 1.5, 1500, "150% 1/1023KB"},
      {1048576, 0, 0, "0% "},
      {5000000, 0, 2.5 * 1048576, "0% 2/4MB"},
      {1, NAN, NAN, "0% "},
      {INT64_MAX, -1e30F, INFINITY, "-2147483648% 2147483647/2147483647MB"},
  };
  for (const auto& [total, fraction, done, expected] : rows) {
    view.SetTotalDownloadSize(total);
    view.ShowProgress(fraction, "", done);
    EXPECT_EQ(shown(), expected);
  }

  HotFixScene::ControllerTextState(false);
  EXPECT_FALSE(Object("Canvas/Page/Progress/Tip")->active);
  // With the view gone, the static call has nothing to switch and must not throw.
  EnterScene("");
  EXPECT_NO_THROW(HotFixScene::ControllerTextState(true));
}

TEST_F(ViewsTest, TheVideoGoesBetweenFramedFullSizeAndClosed) {
  StartApp();
  const Ref<SceneObject> video = Object("Canvas/Page/Pv/Video");
  // Set before the Step in which the view starts, so that 2 is taken as the full size; the framed
  // size is then 1.8.
  video->scale = {2, 2, 1};
  Step();
  const auto state = [&] {
    const auto player = video->FindComponent<VideoPlayer>();
    return Format("scale {:.1f}, frame {:d}{:d}{:d}, shown {:d}, playing {:d}, starts {}",
                  video->scale.x, video->FindComponent<SoftMask>()->enabled,
                  Object("Canvas/Page/Pv/Top")->active, Object("Canvas/Page/Pv/Tips")->active,
                  video->active, player->IsPlaying(), player->StartCount());
  };
  // Changing the size does not restart the video. After a close at full size, Replay leaves the
  // frame parts off, so Maximize gives full size once more and the press after it brings them
  // back.
  for (const auto& [button, expected] : std::vector<std::pair<std::string, std::string>>{
           {"Replay", "scale 1.8, frame 111, shown 1, playing 1, starts 1"},
           {"Video/Maximize", "scale 2.0, frame 000, shown 1, playing 1, starts 1"},
           {"Video/Close", "scale 2.0, frame 000, shown 0, playing 0, starts 1"},
           {"Replay", "scale 1.8, frame 000, shown 1, playing 1, starts 2"},
           {"Video/Maximize", "scale 2.0, frame 000, shown 1, playing 1, starts 2"},
           {"Video/Maximize", "scale 1.8, frame 111, shown 1, playing 1, starts 2"}}) {
    Click("Pv/" + button);
    EXPECT_EQ(state(), expected) << button;
  }
}

TEST_F(ViewsTest, EachReaderFallsBackOnItsOwn) {
  profile.info.language = SystemLanguage::Japanese;
  // The tips and the page texts choose their language separately: Japanese where it is present,
  // otherwise English. An empty Japanese list counts as present, so the third row shows no tip.
  for (
      const auto& [config, expected] : std::map<std::string, std::string>{
          {R"({"tip": {"jp": ["j"], "en": ["e"]}, "hot": {"en": {"pv_role": "R", "pv_desc": ""}}})",
           "j|R||Support"},
          {R"({"tip": {"en": ["e"]}, "hot": {"jp": {"pv_role": "J"}, "en": {}}})",
           "e|J|A first look|Support"},
          {R"({"tip": {"jp": [], "en": ["e"]}})", "|Preview|A first look|Support"},
          {"not JSON", "|Preview|A first look|Support"}}) {
    Write(tipConfig, config);
    Begin();
    EXPECT_EQ(Format("{}|{}|{}|{}", Text("Slideshow/Tip"), Text("Pv/Top/Role"),
                     Text("Pv/Tips/Description"), Text("Pv/Top/Servers/Text")),
              expected);
  }
}

TEST_F(ViewsTest, TipsAndBackgroundsChangeAtTheirIntervals) {
  Begin();
  std::string& tip = Part<Label>("Canvas/Page/Slideshow/Tip").text;
  std::set<std::string> tips;
  Texts backgrounds;
  for (int round = 1; round <= 40; ++round) {
    // Cleared so that a change shows even if the same tip is drawn twice. Three seconds are too
    // short for a change and six are enough, so a round brings one tip, and two rounds, or 12
    // seconds, bring one background.
    tip.clear();
    Step(3s);
    EXPECT_EQ(tip, "");
    Step(3s);  // the two seconds of excess are dropped
    tips.insert(tip);
    if (round % 2 != 0) continue;
    for (const char* name : {"Canvas/Harbor", "Canvas/Orbits"}) {
      const auto& player = Part<SkeletonPlayer>(name);
      EXPECT_EQ(player.AnimationOn(0).has_value(), player.enabled);
      if (player.enabled) backgrounds.emplace_back(name);
    }
  }
  EXPECT_THAT(tips, testing::AllOf(SizeIs(4), Not(Contains(""))));
  EXPECT_THAT(backgrounds, SizeIs(20));
  EXPECT_EQ(std::adjacent_find(backgrounds.begin(), backgrounds.end()), backgrounds.end());
}

TEST_F(ViewsTest, TheFirstSwitchShowsAnotherBackgroundWhateverTheStart) {
  for (seed = 0; seed < 8; ++seed) {
    Begin();
    const bool before = Part<SkeletonPlayer>("Canvas/Harbor").enabled;
    Step(12s);
    EXPECT_NE(Part<SkeletonPlayer>("Canvas/Harbor").enabled, before) << seed;
  }
}

TEST_F(ViewsTest, BackgroundsCoverTheScreenWhateverItsShape) {
  // Both factors fit a page of 9 by 16: 1200 / 540 is 1.25 times 16 / 9, and 1440 / 1920 is 4/3
  // times 9 / 16.
  for (const auto& [screen, cover] :
       {std::pair{Vector2{540, 1200}, 1.25F}, {{1440, 1920}, 4.0F / 3}}) {
    profile.screen = screen;
    Begin();
    EXPECT_EQ(Object("Canvas/Harbor")->scale, (Vector3{cover, cover, cover}));
    EXPECT_EQ(Object("Canvas/Orbits")->scale, (Vector3{cover, cover, cover}));
  }
  // A component that lacks the part it works with leaves its object's scale at 1.
  EnterScene(R"({"name": "NoScaler", "components": [{"type": "ScreenScale"}]},
      {"name": "NoRectangle", "components": [{"type": "CanvasScaler"}, {"type": "OrginAdapter"}]})");
  Step();
  EXPECT_THAT(Log(), HasSubstr("W brisklyne-code-log: NoScaler"));
  EXPECT_EQ(Object("NoScaler")->scale.x, 1);
  EXPECT_EQ(Object("NoRectangle")->scale.x, 1);
}

TEST_F(ViewsTest, ThePlatformChoosesTheVariant) {
  for (const bool ios : {true, false}) {
    profile.info.platform = ios ? DevicePlatform::Ios : DevicePlatform::WindowsEditor;
    StartApp();
    EXPECT_EQ(Object("Canvas/Page/Edition/Ios")->active, ios);
    EXPECT_EQ(Object("Canvas/Page/Edition/Android")->active, !ios);
    // With no object named for iOS, A is switched on for both platforms, although it carries the
    // component itself and is stored inactive.
    EnterScene(
        R"({"name": "A", "active": false, "components": [{"type": "ObjectByPlatform", "AndroidObj": "A"}]})");
    EXPECT_TRUE(Object("A")->active);
  }
}

}  // namespace
