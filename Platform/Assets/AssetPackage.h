#pragma once

#include <memory>
#include <string>

#include "Platform/Assets/AssetDownloader.h"
#include "Platform/Assets/PackageSource.h"
#include "Platform/Engine/Stage.h"

// A named set of files that can be brought up to date and loaded by address. Main thread only; the
// work itself runs on pool threads. After an initialisation that failed, each request for the
// version or the manifest tries it again; until that succeeds, operations fail with the reason.
class AssetPackage : public std::enable_shared_from_this<AssetPackage> {
 public:
  explicit AssetPackage(std::string name);

  // Initialising again changes the parameters when it ends; until then the package works as
  // before. The host mode keeps the active manifest, and the other two bring their own.
  Operation<> Initialize(const HostParameters& parameters);
  Operation<> Initialize(const OfflineParameters& parameters);
  Operation<> Initialize(const EditorSimulateParameters& parameters);

  Operation<std::string> RequestVersion(VersionOptions options) const;
  // On success that manifest is the active one, and files that it does not name are removed.
  Operation<> UpdateManifest(std::string version, ManifestOptions options);

  bool HasManifest() const { return state.manifest != nullptr; }
  // These two throw while there is no active manifest.
  const std::string& Version() const;
  std::shared_ptr<AssetDownloader> CreateDownloader(const std::string& tag,
                                                    DownloadOptions options) const;

  // Gives only bytes that it has just verified against the active manifest.
  Operation<Bytes> LoadRawFile(std::string address) const;
  // Enters the scene at the address "<scene>.scene.json".
  Operation<> LoadScene(const std::string& scene, SceneOptions options) const;

 private:
  // Copied into each operation, which thus never sees a later change.
  struct State {
    std::string name;
    std::shared_ptr<PackageSource> source{};
    std::shared_ptr<const BundleDecryption> decryption{};
    PackageSource::ManifestPtr manifest{};
    std::string whyNoManifest = "the package is not initialised";

    PackageSource& OpenedSource() const;
    const Manifest& ActiveManifest() const;
    Bytes Load(const std::string& address, const std::stop_token& stop) const;
  };

  Task<> Open(State next);
  Task<> Activate(Task<PackageSource::ManifestPtr> fetch);

  State state;
  std::shared_ptr<FileCache> cache;  // one for all the host-mode sources that the package has had
};
