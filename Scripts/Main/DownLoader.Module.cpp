#include "Scripts/Main/DownLoader.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Runtime/ModuleRuntime.h"
#include "Scripts/Main/Log/DebugCustom.h"

std::map<std::string, Operation<Bytes>> DownLoader::s_assetDatas;

std::vector<std::string>& DownLoader::AOTMetaAssemblyNames() {
  static std::vector<std::string> names{"mscorlib.dll", "System.dll", "System.Core.dll",
                                        "EngineCore.dll"};
  return names;
}

const Bytes& DownLoader::GetAssetData(const std::string& dllName) {
  const auto found = s_assetDatas.find(dllName);
  if (found == s_assetDatas.end()) throw std::out_of_range(dllName + " has not been read");
  return found->second.Result();
}

Routine DownLoader::HotDll() {
  LogPerformance("热更新阶段: LoadDll 开始");
  try {
    if (isMainPackage) {
      std::vector<std::string> names = AOTMetaAssemblyNames();
      names.insert(names.begin(), HotDllName);
      for (const std::string& name : names) {
        s_assetDatas.erase(name);  // a retry needs the room
        const Operation load = package->LoadRawFile(name);
        co_await load;
        const size_t size = load.Result().size();
        s_assetDatas.emplace(name, load);
        DebugCustom::Log(Format("dll:{0}  size:{1}", name, size));
        LogPerformance(
            Format("热更新阶段: 加载DLL {0} ({1:.2f}KB)", name, static_cast<float>(size) / 1024));
      }
      LogPerformance("热更新阶段: LoadDll 完成");
    }
    hotStep = HotStep::Complete;
    StartGame();
  } catch (...) {
    if (!isMainPackage) throw;  // the module's own error, in its event
    FailHandOver(MessageOf(std::current_exception()));
  }
}

void DownLoader::StartGame() {
  LogPerformance("游戏启动: StartGame 开始");
  if (!isMainPackage) {
    DownloadSuccessEvent();
    LogPerformance("游戏启动: 分包模式完成");
    return;
  }

  LogPerformance("游戏启动: 开始加载AOT元数据");
  LoadMetadataForAOTAssemblies();
  LogPerformance("游戏启动: AOT元数据加载完成");

  LogPerformance("游戏启动: 开始加载Hotfix.dll");
  WithContext(HotDllName, [this] { ModuleRuntime::LoadModule(GetAssetData(HotDllName)); });
  LogPerformance("游戏启动: Hotfix.dll加载完成");
  if (!std::exchange(updateCompleteSent, true)) FireBaseSend("UpdateManager_UpdateComplete");

  LogPerformance("游戏启动: 开始加载Main场景");
  const Operation load = package->LoadScene(
      "Main", {.mode = SceneMode::Single, .activateOnLoad = true, .priority = 100});
  KeyValueStore& store = Engine::Current().store;
  const std::optional<std::string> previousVersion = store.Find("game_version");
  store.Set("game_version", package->Version());  // only now, when a failure would put it back
  StartRoutine(WatchSceneLoad(load, previousVersion));
  LogPerformance("游戏启动: Main场景加载请求已发送");
  PrintPerformanceReport();
}

// A refused file is only logged: the module may not need it.
void DownLoader::LoadMetadataForAOTAssemblies() {
  for (const std::string& name : AOTMetaAssemblyNames()) {
    const auto result = ModuleRuntime::RegisterMetadata(GetAssetData(name), MetadataMode::Superset);
    DebugCustom::Log(
        Format("注册元数据: {}, 模式: Superset, 结果: {}", name, static_cast<int32_t>(result)));
  }
}

// When the scene is entered, this routine goes with the launcher.
Routine DownLoader::WatchSceneLoad(Operation<> load, std::optional<std::string> previousVersion) {
  co_await load;
  if (load.Succeeded()) co_return;
  Engine::Current().store.Set("game_version", previousVersion);
  FailHandOver("Main场景加载失败: " + load.Error());
}

// Without a dialog the user would be left at 100% for ever. The retry runs the download step,
// which fetches whatever has gone missing.
void DownLoader::FailHandOver(const std::string& error) {
  DebugCustom::LogError(error);
  _hotFixScene->ShowProgress(1, multiLanguage["update_fail"]);
  hotStep = HotStep::Download;
  HotFailMessage();
}
