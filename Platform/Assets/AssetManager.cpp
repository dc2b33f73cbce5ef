/*
 * Keeps a process-wide table of packages in file-level variables, with no lock around them.
 * Initialize has to come before CreatePackage, while the lookups and the default package work
 * without it. A package is shared between the table and its callers, and nothing here takes one
 * out again. BuildSimulatedManifest stands apart: it touches neither the table nor the flag and
 * only writes a file.
 */
#include "Platform/Assets/AssetManager.h"

#include <map>

#include "Platform/Assets/PackageBuilder.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"

namespace {

bool initialized = false;
std::map<std::string, std::shared_ptr<AssetPackage>> packages;
std::shared_ptr<AssetPackage> defaultPackage;

}  // namespace

void AssetManager::Initialize() {
  if (std::exchange(initialized, true)) {
    throw std::logic_error("the asset-package manager is initialised already");
  }
}

std::shared_ptr<AssetPackage> AssetManager::CreatePackage(const std::string& name) {
  if (!initialized) throw std::logic_error("the asset-package manager is not initialised");
  // The package is made before the map looks for the name, so a malformed name throws from the
  // constructor first. With a taken name the map keeps the old package and the new one is dropped.
  const auto [place, added] = packages.emplace(name, std::make_shared<AssetPackage>(name));
  if (!added) throw std::logic_error(Format("the package {} exists already", name));
  return place->second;
}

std::shared_ptr<AssetPackage> AssetManager::FindPackage(const std::string& name) {
  const auto found = packages.find(name);
  if (found != packages.end()) return found->second;
  HostLog::Error(Format("there is no package {}", name));
  return nullptr;
}

void AssetManager::SetDefaultPackage(std::shared_ptr<AssetPackage> package) {
  defaultPackage = std::move(package);
}

std::shared_ptr<AssetPackage> AssetManager::DefaultPackage() { return defaultPackage; }

Path AssetManager::BuildSimulatedManifest(const std::string& packageName) {
  const Engine& engine = Engine::Current();
  const DeviceInfo& device = engine.services.device->Info();
  if (!device.IsEditor()) throw std::logic_error("editor simulation is not available on a device");

  const PackageBuilder builder{
      .content = device.editorContentFolder, .package = packageName, .version = "Simulated"};
  const std::string text = builder.Describe().Text();
  Path file = engine.dataFolder / ManifestFileName(packageName, builder.version);
  ReplaceFile(file, text);
  return file;
}
