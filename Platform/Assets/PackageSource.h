#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "Platform/Assets/FileCache.h"
#include "Platform/Assets/PackageServices.h"

struct VersionOptions {
  // Appends "?" and the time to the address, so that no cache on the way answers.
  bool appendTimeTicks = true;
  std::chrono::seconds timeout{60};
};

struct ManifestOptions {
  // Keeps the manifest, and with it its version, on the device for the next start.
  bool saveVersion = true;
  std::chrono::seconds timeout{60};
};

struct DownloadOptions {
  int32_t parallelFiles = 10;
  int32_t retries = 3;
  // Of silence, so that a slow but live link finishes.
  std::chrono::seconds timeout{60};
};

// Where a package's files come from: one implementation per play mode. All but `Has` may block and
// belong on pool threads, any number at once. Every failure throws.
class PackageSource {
 public:
  using ManifestPtr = std::shared_ptr<const Manifest>;
  // Told the bytes that arrive, and a negative count when a failed try takes its bytes back.
  using Progress = std::function<void(int64_t)>;

  struct VerifiedFile {
    Bytes bytes;
    Path path;
  };

  static std::shared_ptr<PackageSource> For(std::string package, HostParameters parameters,
                                            std::shared_ptr<FileCache> cache);
  static std::shared_ptr<PackageSource> For(std::string package, const OfflineParameters&);
  static std::shared_ptr<PackageSource> For(std::string package,
                                            EditorSimulateParameters parameters);

  virtual ~PackageSource() = default;

  // Comes first, and may be repeated: only after a failure does it try again. Gives the manifest
  // that it found on the device, if any.
  ManifestPtr Open() {
    const std::lock_guard lock(openMutex);
    if (!found) found = Prepare();
    return *found;
  }

  virtual std::string FetchVersion(const VersionOptions& options, const std::stop_token& stop) = 0;
  virtual ManifestPtr FetchManifest(const std::string& version, const ManifestOptions& options,
                                    const std::stop_token& stop) = 0;

  // Whether the entry needs no download.
  virtual bool Has(const ManifestEntry& entry) const = 0;
  virtual void Download(const ManifestEntry& entry, const DownloadOptions& options,
                        const Progress& progress, const std::stop_token& stop) = 0;
  virtual VerifiedFile Read(const ManifestEntry& entry, const std::stop_token& stop) = 0;

 private:
  virtual ManifestPtr Prepare() = 0;

  std::mutex openMutex;  // guards `found`
  std::optional<ManifestPtr> found;
};
