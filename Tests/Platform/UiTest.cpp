#include "Platform/Ui/Pointer.h"
#include "Platform/Ui/SkeletonPlayer.h"
#include "Scripts/Main/MessageBox.h"
#include "Tests/Support/Fixture.h"

namespace {

using UiTest = Fixture;

TEST_F(UiTest, AClickIsAPressAndAReleaseOnAButtonThatNoDialogHides) {
  // On the screen, which is half the canvas, the button reaches from (50, 50) to (100, 100).
  EnterScene(
      R"({"name": "Canvas", "rectangle": {}, "components": [{"type": "CanvasScaler"}], "children": [
      {"name": "Button", "rectangle": {"anchors": [0, 0, 0, 0], "offsets": [100, 100, 200, 200]},
       "components": [{"type": "Button"}]},
      {"name": "Viewer", "layer": 1, "components": [{"type": "Panel"}, {"type": "LogViewer"}]}]})");
  auto& button = Part<Button>("Canvas/Button");
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  Pointer pointer;

  pointer.Press({51, 99});
  EXPECT_TRUE(button.pressed);
  pointer.Move({49, 99});
  EXPECT_FALSE(button.pressed);
  pointer.Release({49, 99});
  EXPECT_EQ(clicks, 0);

  for (const bool withDialog : {false, true}) {
    if (withDialog) MessageBox::Show("", "");
    pointer.Press({51, 99});
    pointer.Release({99, 51});
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(UiTest, BonesFollowTheirKeysAndTheirParents) {
  Write(app / "Resources/Arm.json", R"({
      "bones": [{"name": "arm"}, {"name": "hand", "parent": "arm", "position": [10, 0], "figures": [{}]}],
      "animations": {"wave": {"duration": 4, "keys": {"arm": [{"time": 0}, {"time": 4, "degrees": 180}]}}}})");
  EnterScene(
      R"({"name": "Arm", "components": [{"type": "SkeletonPlayer", "skeleton": "Arm", "animation": "wave"}]})");
  auto& player = Part<SkeletonPlayer>("Arm");
  const auto hand = [&] {
    return Vector3{player.Pose()[0].placement.x0, player.Pose()[0].placement.y0};
  };

  Step(6s);
  EXPECT_EQ(hand(), (Vector3{0, 10}));
  player.SetAnimation(0, "wave", false);
  Step(6s);
  EXPECT_EQ(hand(), (Vector3{-10, 0}));
  player.SetEmptyAnimation(0, 2);
  Step(1s);
  EXPECT_EQ(hand(), (Vector3{0, 10}));
  Step(1s);
  EXPECT_EQ(hand(), (Vector3{10, 0}));
}

TEST(Colorize, AppliesColorTagsAndLeavesOtherMarkupAsText) {
  std::string runs;
  for (const auto& [text, color] :
       Colorize({LogChannel::Plain,
                 "a<color=#010000>b<color=#020000>c</color><b></color></color>\x1b\n<color=x>",
                 {}})) {
    runs += Format("{}:{}|", color ? color->red : 0, text);
  }
  EXPECT_EQ(runs, "0:a|1:b|2:c|1:<b>|0:</color>  <color=x>|");
}

}  // namespace
