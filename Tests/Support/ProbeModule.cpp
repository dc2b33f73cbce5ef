// A hot-update module for the tests. Its components report on standard output what they reach.

#include <atomic>
#include <cstdio>

#include "Platform/Assets/AssetManager.h"
#include "Platform/Data/Text.h"
#include "Platform/Tasks/Tasks.h"
#include "Scripts/Main/ApplicationBridge.h"
#include "Scripts/Main/DictoryDeal.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/GrayHotfixManager.h"
#include "Scripts/Main/IosBridge.h"
#include "Scripts/Main/MessageBox.h"
#include "Scripts/Main/Sdks/AdMobSDK.h"
#include "Scripts/Main/Sdks/AdjustSDK.h"
#include "Scripts/Main/Sdks/MessaginSDK.h"
#include "Scripts/Main/Sdks/PermissionUtils.h"

namespace {

template <class Value>
void Report(const char* what, const Value& value) {
  fmt::print("probe {}: {}\n", what, value);
  // Standard output is fully buffered when it is a pipe; without the flush, a test waiting for
  // this line would not see it until much later.
  std::fflush(stdout);
}

// Walks through the host's services in a fixed order and reports one line for each result, then
// shows a dialog, sends a purchase event once that is answered, and quits the engine.
class ReachProbe : public Component {
  void OnFirstFrame() override { StartRoutine(Reach()); }

  static Routine Reach() {
    Engine& engine = Engine::Current();
    Report("signer shared", DictortyDeal::InstanceNotAutoCreate() != nullptr);
    Report("metadata", DownLoader::GetAssetData(DownLoader::AOTMetaAssemblyNames()[1]).size());
    Report("ads", AdMobSDK::IsInit());
    Report("ios", engine.stage.Root().Find("IosBridge") ? IosBridge::QVTInAppPl_RestoreSub() : 0);

    // Read before the save below replaces it; 0 is reported when nothing is stored.
    const auto stored = GrayHotfixManager::Instance().GetData();
    Report("gray", stored ? stored->Status : 0);
    GrayHotfixManager::Instance().SaveData(std::make_shared<GrayHotfixData>(GrayHotfixData{2}));

    // The receiver is set before the message is posted, so that the message finds it.
    ApplicationBridge::SetNationToApp([](const std::string& text) { Report("native", text); });
    engine.PostNativeMessage("ApplicationBridge", {"NationToApp", "hello"});
    PermissionUtils::RequestUserPermission_Microphone();
    co_await DelayFrames(2);
    Report("microphone", PermissionUtils::CheckUserPermission_Microphone());

    // The callback stays set after this routine ends, so it writes to a static and not to a local
    // of the coroutine. Being atomic, the value may be set from another thread.
    static std::atomic<size_t> tokenLength = 0;
    MessaginSDK::TokenAction = [](const std::string& token) { tokenLength = token.size(); };
    MessaginSDK::Instance().StartService();
    // Goes on only when a token of at least one character has come.
    co_await WaitUntil([] { return tokenLength > 0; });
    Report("token length", tokenLength.load());

    const auto pair = co_await JoinAll(RunOnPool([] { return 42; }), CompletedTask(0.5));
    const int32_t first = co_await JoinAny({Delay(std::chrono::hours(1)), Delay(1)});
    Report("tasks", Format("{} {} {}", pair.first, pair.second, first));

    // Left on a hook, whose tear-down would call it when the engine has long gone.
    const std::shared_ptr<void> owned(nullptr, [](void*) { Engine::Current().Quit(); });
    // A shared_ptr runs its deleter even for a null pointer. The hook's copy keeps the deleter
    // from running when this routine's own copy goes.
    ApplicationBridge::SetKeyboardSubmit([owned] {});

    co_await MessageBox::Show("Probe", "Done");
    AdjustSDK::SendEvent(AdjustEventToken::Purchase, 4.99, "USD");
    engine.Quit();
  }
};

// Drives the DownLoader on its own object. A failure opens a dialog, and answering it, with
// whichever button, checks again; success reads the file "level" from package "Extra" and quits.
// Both handlers are set before the first VersionCheck, so neither outcome can be missed.
class SubPackageProbe : public Component {
  void OnFirstFrame() override {
    const Ref<DownLoader> loader = Object().FindComponent<DownLoader>();
    loader->DownloadFailEvent = [loader] {
      MessageBox::Show("Probe", "Failed")->onComplete = [loader](auto) { loader->VersionCheck(); };
    };
    loader->DownloadSuccessEvent = [this] { StartRoutine(ReadLevel()); };
    loader->VersionCheck();
  }

  static Routine ReadLevel() {
    // Shows that loading the second package has left "Main" as the default.
    Report("default kept", AssetManager::DefaultPackage() == AssetManager::FindPackage("Main"));
    Report("level", co_await ToTask(AssetManager::FindPackage("Extra")->LoadRawFile("level")));
    Engine::Current().Quit();
  }
};

// These objects are constructed when the module is loaded. Their names are the ones a scene gives
// as a component's "type".
const ComponentType<ReachProbe> reachProbeType("ReachProbe");
const ComponentType<SubPackageProbe> subPackageProbeType("SubPackageProbe");

}  // namespace
