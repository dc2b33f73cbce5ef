// The sample's hot-update module. Change it, run ./run, and the new code is downloaded and run.

#include <cstdio>

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"
#include "Scripts/Main/MessageBox.h"

namespace {

#ifdef BUILT_INTO_APPLICATION
constexpr const char* greeting = "This is the module that came with the application.";
#else
constexpr const char* greeting = "This is the downloaded module.";
#endif

class MainScreen : public Component {
  void Configure(const SceneValues& values) override {
    values.Require("versionLabel", versionLabel);
  }

  void OnFirstFrame() override { StartRoutine(Welcome()); }

  Routine Welcome() {
    const std::string version = Engine::Current().store.Get("game_version");
    versionLabel->text = "Content version " + version;
    std::printf("Main entered: %s\n", version.c_str());
    std::fflush(stdout);

    co_await MessageBox::Show("Welcome", greeting, "Finish", "Quit");
    Engine::Current().Quit();
  }

  Ref<Label> versionLabel;
};

const ComponentType<MainScreen> mainScreenType("MainScreen");

}  // namespace
