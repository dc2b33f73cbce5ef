/*
 * Provides the two sources that need no server, so opening one comes down to reading its manifest.
 * LocalSource answers version and manifest requests with what Open gives and leaves it to its
 * subclasses where things lie. OfflineSource uses the built-in folder, where files are named by
 * their hash. EditorSource takes the manifest it was given and finds files in the content folder
 * by their address.
 */
#include "Platform/Assets/PackageSource.h"
#include "Platform/Engine/Engine.h"

namespace {

// A package that is wholly on the device and has one version, whichever is asked for.
class LocalSource : public PackageSource {
 public:
  std::string FetchVersion(const VersionOptions&, const std::stop_token&) final {
    return Open()->Version();
  }

  ManifestPtr FetchManifest(const std::string&, const ManifestOptions&,
                            const std::stop_token&) final {
    return Open();
  }

  // Does not look at the disk. A file that is missing shows only when Read fails.
  bool Has(const ManifestEntry&) const final { return true; }

  void Download(const ManifestEntry&, const DownloadOptions&, const Progress&,
                const std::stop_token&) final {
    throw std::logic_error("this play mode has no server");
  }

  VerifiedFile Read(const ManifestEntry& entry, const std::stop_token&) final {
    const Path file = Locate(entry);
    // The hash is checked in the editor too, so a content file that changed after its manifest was
    // written fails to load until the manifest is built again.
    return {entry.ReadVerified(file), file};
  }

 private:
  ManifestPtr Prepare() final { return std::make_shared<const Manifest>(ReadManifest()); }
  virtual Manifest ReadManifest() const = 0;
  virtual Path Locate(const ManifestEntry& entry) const = 0;
};

class OfflineSource final : public LocalSource {
 public:
  explicit OfflineSource(std::string package) : package(std::move(package)) {}

 private:
  Manifest ReadManifest() const override {
    return WithContext("built-in package", [this] {
      // The version file leads to the manifest: for the package "Base" with version "1.2" it is
      // "Base.version", then "Base-1.2.manifest". Parse gets the version as well and refuses a
      // manifest that states another.
      const std::string version =
          ParseVersionFile(ReadFile(folder / VersionFileName(package), maxVersionFileSize));
      const Path file = folder / ManifestFileName(package, version);
      return Manifest::Parse(ReadFile(file, Manifest::maxTextSize), package, version);
    });
  }

  Path Locate(const ManifestEntry& entry) const override { return folder / entry.hash; }

  const std::string package;
  const Path folder = Engine::Current().builtinFiles.Folder() / builtinPackageFolder;
};

class EditorSource final : public LocalSource {
 public:
  EditorSource(std::string package, Path manifestFile)
      : package(std::move(package)), manifestFile(std::move(manifestFile)) {}

 private:
  Manifest ReadManifest() const override {
    // No version is passed, so whichever the manifest states is accepted.
    return Manifest::Parse(ReadFile(manifestFile, Manifest::maxTextSize), package);
  }

  Path Locate(const ManifestEntry& entry) const override { return folder / entry.address; }

  const std::string package;
  const Path manifestFile;
  const Path folder = Engine::Current().services.device->Info().editorContentFolder;
};

}  // namespace

std::shared_ptr<PackageSource> PackageSource::For(std::string package, const OfflineParameters&) {
  return std::make_shared<OfflineSource>(std::move(package));
}

std::shared_ptr<PackageSource> PackageSource::For(std::string package,
                                                  EditorSimulateParameters parameters) {
  return std::make_shared<EditorSource>(std::move(package),
                                        std::move(parameters.simulatedManifest));
}
