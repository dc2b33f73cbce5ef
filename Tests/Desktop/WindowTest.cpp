/*
 * Runs the launcher as a separate process on a virtual X display and judges it from outside, by
 * its pixels, its printed lines and its exit code. A test prepares files or server faults, opens
 * the launcher, waits with Eventually or AwaitLine for a visible state, and then sends mouse input
 * through xdotool. The waits have to come before the clicks, since the launcher runs at its own
 * pace.
 */
#include <csignal>
#include <set>

#include "Tests/Support/Fixture.h"

namespace {

// The real window on a display of its own, which it fills exactly.
class WindowTest : public Fixture {
 protected:
  static constexpr size_t width = 540;
  static constexpr size_t height = 960;
  static constexpr Vector2 okButton{380, 540};
  static constexpr uint32_t amber = 0xFFC857;

  WindowTest() {
    Publish("2");
    Write(data / "ShowLog.txt", "");
  }
  ~WindowTest() override { xvfb.Signal(SIGTERM), xvfb.Finish(); }

  std::unique_ptr<Process> Open(Texts environment = {}, const Texts& arguments = {}) const {
    environment.insert(environment.end(), {display, "WAYLAND_DISPLAY", "LC_ALL=C"});
    // Goes to the front so that a driver named by the caller comes later in the list; the sound
    // test replaces dummy with disk this way.
    environment.insert(environment.begin(), "SDL_AUDIODRIVER=dummy");
    return Launch(arguments, environment);
  }

  void Mouse(Vector2 point, const std::string& action) const {
    const Texts command{"xdotool", "mousemove", Format("{}", point.x), Format("{}", point.y),
                        action,    "1"};
    ASSERT_EQ(Process(command, {display}).Finish(), 0);
  }

  // The display keeps its picture in a file, with the pixels at the end.
  uint32_t PixelAt(Vector2 point) const {
    const Bytes dump = ReadFile(root / "Xvfb_screen0");
    // Counted back from the end, the offset does not depend on the length of the header: pixel 0
    // starts 4 * 518400 = 2073600 bytes before the end. Copying three of the four bytes leaves the
    // top byte zero, so the result compares directly with amber.
    const size_t pixel = static_cast<size_t>(point.y) * width + static_cast<size_t>(point.x);
    uint32_t color = 0;
    std::memcpy(&color, &dump[dump.size() - 4 * (width * height - pixel)], 3);
    return color;
  }

  static void Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("never seen");
      std::this_thread::sleep_for(10ms);
    }
  }

  // Beside its caption.
  uint32_t OkButtonColor() const { return PixelAt({okButton.x + 85, okButton.y}); }
  void AwaitDialogOnScreen() const {
    Eventually([&] { return OkButtonColor() == amber; });
  }

  Process xvfb{{"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                Format("{}x{}x24", width, height), "-fbdir", root}};
  // Must stay below xvfb, whose output its initialiser reads. With -displayfd 1 the server picks a
  // free number and prints it; lines that hold anything but digits are skipped.
  const std::string display = [this] {
    std::string number;
    while (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      number = xvfb.AwaitLine("");
    }
    return "DISPLAY=:" + number;
  }();
};

TEST_F(WindowTest, ARealClickConfirmsTheDownloadEvenWithADamagedClip) {
  Write(app / "Resources/Videos/Promo.mp4", "not a clip");
  const auto launcher = Open();
  launcher->AwaitLine("the clip \"Videos/Promo.mp4\" cannot be played");
  AwaitDialogOnScreen();
  Mouse(okButton, "mousedown");
  // The press has to show on screen before the release is sent, which proves that the launcher saw
  // them apart.
  Eventually([&] { return OkButtonColor() != amber; });
  Mouse(okButton, "mouseup");
  launcher->AwaitLine("Main entered: 2");
  AwaitDialogOnScreen();
  Mouse(okButton, "click");
  EXPECT_EQ(launcher->Finish(), 0) << launcher->Output();
}

TEST_F(WindowTest, AScreenLargerThanTheDisplayIsScaledDownAndStillTakesClicks) {
  Write(root / "device.json", R"({"screen": [2160, 3840]})");
  const auto launcher = Open({}, {"--device", root / "device.json"});
  // At nine tenths of the display, about its middle.
  const Vector2 button{369, 534};
  Eventually([&] { return PixelAt({button.x + 76, button.y}) == amber; });
  EXPECT_EQ(PixelAt({width / 2.0F, 40}), 0);
  Mouse(button, "click");
  launcher->AwaitLine("Main entered: 2");
}

TEST_F(WindowTest, TheClipMovesAndSoundsAndTheServiceButtonOpensTheMail) {
  server.Break("/cdn/", Fault::Silent);
  // Stands in for the system's opener and prints its argument count, so "opened 1" shows that the
  // address arrived as a single argument.
  Write(root / "bin/xdg-open", "#!/bin/sh\necho \"opened $# $1\"\n");
  permissions(root / "bin/xdg-open", std::filesystem::perms::owner_all);
  const Path sound = root / "sound.raw";
  const auto launcher = Open({"PATH=" + (root / "bin").string(), "SDL_AUDIODRIVER=disk",
                              "SDL_DISKAUDIOFILE=" + sound.string()});

  std::set<uint32_t> colorsOfTheSea;
  Eventually([&] {
    colorsOfTheSea.insert(PixelAt({187, 480}));
    return colorsOfTheSea.size() > 10;
  });
  Eventually(
      [&] { return exists(sound) && ReadFile(sound).find_first_not_of('\0') != Bytes::npos; });
  Mouse({434, 236}, "click");
  EXPECT_EQ(launcher->AwaitLine("opened"),
            "opened 1 mailto:support@example.com?subject=Help%20with%20starting%20Lumenquay");
  launcher->Signal(SIGTERM);
  EXPECT_EQ(launcher->Finish(), 1) << launcher->Output();
}

}  // namespace
