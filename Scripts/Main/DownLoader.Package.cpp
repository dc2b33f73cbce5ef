#include "Scripts/Main/DownLoader.h"
#include "Platform/Assets/AssetManager.h"
#include "Platform/Engine/Engine.h"
#include "Scripts/Main/GameDecryptionServices.h"
#include "Scripts/Main/Log/DebugCustom.h"

bool DownLoader::BuiltinFileQueryServices::QueryBuiltinFile(const std::string& fileName) const {
  return Engine::Current().builtinFiles.Exists(Format("{}/{}", builtinPackageFolder, fileName));
}

// Goes on whatever the outcome: after a failure the next step fails too, and has a dialog.
Routine DownLoader::InitPackage() {
  LogPerformance("热更新阶段: InitPackage 开始");
  FireBaseSend("UpdateManager_Init");

  if (isMainPackage) {
    AssetManager::Initialize();
    package = AssetManager::CreatePackage(packageName);
    AssetManager::SetDefaultPackage(package);
  } else {
    // A later version check is a sub-package's only retry, so it finds its own package again. One
    // that comes too early is refused by the manager, as the main launcher's is.
    if (!ownSubPackages.contains(packageName) || IsUpdating()) {
      ownSubPackages.emplace(packageName, AssetManager::CreatePackage(packageName));
    }
    package = ownSubPackages.at(packageName);
  }

  if (const std::optional initialization = BeginInitialization()) {
    co_await *initialization;
    if (!initialization->Succeeded()) DebugCustom::LogWarning(initialization->Error());
  }
  LogPerformance("热更新阶段: InitPackage 完成");
  Proceed(HotStep::GetResVersion, GetResVersion());
}

std::optional<Operation<>> DownLoader::BeginInitialization() const {
  switch (PlayMode) {
    case AssetPlayMode::Host:
      return package->Initialize(HostParameters{
          .query = std::make_shared<BuiltinFileQueryServices>(),
          .decryption = std::make_shared<GameDecryptionServices>(),
          .mainServer = DefaultHostServer + packageName,
          .fallbackServer = FallbackHostServer + packageName,
      });
    case AssetPlayMode::Offline:
      return package->Initialize(OfflineParameters{std::make_shared<GameDecryptionServices>()});
    case AssetPlayMode::EditorSimulate:
      return package->Initialize(
          EditorSimulateParameters{AssetManager::BuildSimulatedManifest(packageName)});
  }
  return std::nullopt;
}
