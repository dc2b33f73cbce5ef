#pragma once

#include <memory>
#include <string>

#include "Platform/Assets/AssetPackage.h"

// The process's asset packages by name; it keeps them to the end. Main thread only.
namespace AssetManager {

// Throws when called twice.
void Initialize();

// Throws before `Initialize` and when the name is taken.
std::shared_ptr<AssetPackage> CreatePackage(const std::string& name);
// Null, with an error in the log, when there is no such package.
std::shared_ptr<AssetPackage> FindPackage(const std::string& name);

void SetDefaultPackage(std::shared_ptr<AssetPackage> package);
std::shared_ptr<AssetPackage> DefaultPackage();

// Describes the editor's content folder as a package and gives the manifest's path. Throws on a
// device.
Path BuildSimulatedManifest(const std::string& packageName);

}  // namespace AssetManager
