/*
 * Serves a package from the cache, from the built-in files and from two servers. Prepare opens the
 * cache and looks for a saved manifest. Version and manifest requests make one try each through
 * Ask, which changes the server after a failure, while Download tries repeatedly and lets the
 * cache verify what arrives. Read takes what is on the device and downloads only to replace a
 * damaged file. Calls may overlap, so the saved manifest and the damaged hashes have a mutex each.
 */
#include <set>

#include "Platform/Assets/PackageSource.h"
#include "Platform/Data/Digest.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"

namespace {

constexpr std::chrono::milliseconds pauseBeforeRetry{100};

// Steps of 100 ns since the start of the year 1, in UTC.
int64_t UtcTicks() {
  using namespace std::chrono;
  using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;
  constexpr sys_days firstDay = year(1) / January / 1;
  // The cast comes before the subtraction because nearly 2000 years in nanoseconds, the unit of
  // some system clocks, do not fit into 64 bits. At the start of 1970 the result is
  // 621355968000000000.
  return (time_point_cast<Ticks>(system_clock::now()) - firstDay).count();
}

// The content server, with the device's cache and the application's built-in files before it.
class HostSource final : public PackageSource {
 public:
  HostSource(std::string package, HostParameters parameters, std::shared_ptr<FileCache> cache)
      : package(std::move(package)), parameters(std::move(parameters)), cache(std::move(cache)) {}

  std::string FetchVersion(const VersionOptions& options, const std::stop_token& stop) override {
    const std::string query = options.appendTimeTicks ? Format("?{}", UtcTicks()) : "";
    return Ask(VersionFileName(package) + query, [&](const std::string& url) {
      const HttpCall call{.url = url, .timeout = options.timeout};
      // Parsing is part of the request, so a malformed answer counts as a failure too and sends
      // the next request to the other server.
      return ParseVersionFile(engine.http.FetchWhole(call, maxVersionFileSize, stop));
    });
  }

  // A published manifest never changes, so the saved one of the same version is as good.
  ManifestPtr FetchManifest(const std::string& version, const ManifestOptions& options,
                            const std::stop_token& stop) override {
    // Held through the request and the clean-up, so a second update waits and cannot remove files
    // by its own manifest in between.
    const std::lock_guard oneAtATime(manifestMutex);
    ManifestPtr manifest = saved;
    if (!manifest || manifest->Version() != version) {
      Bytes text;
      manifest = Ask(ManifestFileName(package, version), [&](const std::string& url) {
        const HttpCall call{.url = url, .timeout = options.timeout};
        text = engine.http.FetchWhole(call, Manifest::maxTextSize, stop);
        return std::make_shared<const Manifest>(Manifest::Parse(text, package, version));
      });
      // `saved` changes only when the manifest has reached the disk. One that was not saved is
      // requested again the next time.
      if (options.saveVersion && Save(text)) saved = manifest;
    }
    // Reached only with a parsed manifest, so a failed fetch removes no files.
    cache->KeepOnly(*manifest);
    return manifest;
  }

  bool Has(const ManifestEntry& entry) const override {
    // Goes by the cache's table and the query alone. The content is not read, so a file that
    // counts as present may still be damaged.
    return cache->Has(entry) || IsBuiltIn(entry);
  }

  void Download(const ManifestEntry& entry, const DownloadOptions& options,
                const Progress& progress, const std::stop_token& stop) override {
    // Tries start at the main server whatever Ask has counted. With 2 retries there are up to
    // three: main, fallback, main.
    for (int32_t attempt = 0;; ++attempt) {
      const HttpCall call{.url = Server(attempt) + entry.hash,
                          .timeout = options.timeout,
                          .timeoutCountsSilence = true};
      int64_t received = 0;
      const auto fetch = [&](const FileCache::Sink& store) {
        const auto storeAndCount = [&](std::string_view piece) {
          // The sink comes first: it throws on a piece that is too much, and that piece is then
          // not counted.
          store(piece);
          received += std::ssize(piece);
          progress(std::ssize(piece));
        };
        engine.http.Fetch(call, storeAndCount, stop);
      };
      try {
        return WithContext(call.url, [&] { cache->Add(entry, fetch); });
      } catch (const std::exception&) {
        // Takes back what this try has reported. If 300 bytes came before the failure, the sum
        // returns to where it was, and the next try counts from zero.
        progress(-received);
        if (attempt < options.retries && Pause(pauseBeforeRetry, stop)) continue;
        // The fault may lie in the manifest, so the next start fetches that again.
        std::error_code ignored;
        // A requested stop says nothing about the manifest, so the saved file stays then.
        if (!stop.stop_requested()) remove(savedManifestFile, ignored);
        throw;
      }
    }
  }

  VerifiedFile Read(const ManifestEntry& entry, const std::stop_token& stop) override {
    if (auto file = ReadFromDevice(entry)) return std::move(*file);

    // Reads of intact files never get here and run side by side. Only repairs wait for each other.
    const std::lock_guard oneAtATime(repairMutex);
    if (auto file = ReadFromDevice(entry)) return std::move(*file);  // another load was first
    // Both reads failed, so a file that counts as present is damaged. The hash is remembered
    // because Drop takes the file out of the cache: if the download then fails, the next load
    // still knows that this file is to be repaired. A file that was never downloaded is not
    // fetched by a load.
    if (Has(entry)) damagedHashes.insert(entry.hash);
    if (!damagedHashes.contains(entry.hash)) throw std::runtime_error("not on the device");
    HostLog::Warning(
        Format("package {}: {} is damaged and is fetched again", package, entry.address));
    cache->Drop(entry);
    const Progress unwatched = [](int64_t) {};
    // The new copy goes into the cache, which ReadFromDevice looks at first, so it also stands in
    // for a damaged built-in file.
    Download(entry, {}, unwatched, stop);
    return {entry.ReadVerified(cache->PathOf(entry)), cache->PathOf(entry)};
  }

 private:
  ManifestPtr Prepare() override {
    // Outside the `try`: without a cache the opening fails, while an unreadable saved manifest
    // costs only a warning.
    cache->Open();
    try {
      if (!exists(savedManifestFile)) return nullptr;
      const Bytes text = ReadFile(savedManifestFile, std::ssize(origin) + Manifest::maxTextSize);
      if (!text.starts_with(origin)) return nullptr;
      saved = std::make_shared<const Manifest>(
          Manifest::Parse(std::string_view(text).substr(origin.size()), package));
    } catch (const std::exception& error) {
      HostLog::Warning(Format("package {}: saved manifest ignored: {}", package, error.what()));
    }
    return saved;
  }

  std::string Server(int32_t failuresSoFar) const {
    return (failuresSoFar % 2 == 0 ? parameters.mainServer : parameters.fallbackServer) + "/";
  }

  // One try; after a failure the next request goes to the other server.
  template <class Request>
  std::invoke_result_t<Request, std::string> Ask(const std::string& file, Request request) {
    // The count grows only on a failure, so a server that answers stays in use. After one failure
    // it is 1 and requests go to the fallback until that fails. Version and manifest requests
    // share the count.
    const std::string url = Server(failedRequests) + file;
    try {
      return WithContext(url, [&] { return request(url); });
    } catch (...) {
      ++failedRequests;
      throw;
    }
  }

  // The update can go on without: the next start merely fetches the manifest again.
  bool Save(const Bytes& manifestText) const {
    try {
      ReplaceFile(savedManifestFile, origin + manifestText);
      return true;
    } catch (const std::exception& error) {
      HostLog::Warning(Format("package {}: manifest not saved: {}", package, error.what()));
      return false;
    }
  }

  bool IsBuiltIn(const ManifestEntry& entry) const {
    return parameters.query && parameters.query->QueryBuiltinFile(entry.hash);
  }

  std::optional<VerifiedFile> ReadFromDevice(const ManifestEntry& entry) const {
    auto file = cache->Has(entry) ? TryRead(entry, cache->PathOf(entry)) : std::nullopt;
    // A cached copy that fails its check is not the end: a built-in file with the same hash is
    // tried next.
    if (file || !IsBuiltIn(entry)) return file;
    return TryRead(entry, engine.builtinFiles.Folder() / builtinPackageFolder / entry.hash);
  }

  static std::optional<VerifiedFile> TryRead(const ManifestEntry& entry, const Path& file) {
    try {
      return VerifiedFile{entry.ReadVerified(file), file};
    } catch (const std::runtime_error&) {
      // A missing file and a wrong one both end here. Other exceptions, such as std::bad_alloc,
      // pass through, since they do not show that the file is damaged.
      return std::nullopt;
    }
  }

  Engine& engine = Engine::Current();
  const std::string package;
  const HostParameters parameters;
  const std::shared_ptr<FileCache> cache;
  // Beside the cache's folder and not in it, because the cache removes whatever is not named by a
  // hash. It is built from `cache`, so it has to be declared after it.
  const Path savedManifestFile = cache->Folder().parent_path() / "saved.manifest";
  // That file's first line. At another address the same version may be other content.
  const std::string origin =
      Sha256Hex(parameters.mainServer + "\n" + parameters.fallbackServer) + "\n";
  // Atomic because FetchVersion changes it without holding a mutex.
  std::atomic<int32_t> failedRequests = 0;
  std::mutex manifestMutex;  // guards `saved` once the source is open
  ManifestPtr saved;
  std::mutex repairMutex;  // guards `damagedHashes`
  std::set<std::string> damagedHashes;
};

}  // namespace

std::shared_ptr<PackageSource> PackageSource::For(std::string package, HostParameters parameters,
                                                  std::shared_ptr<FileCache> cache) {
  return std::make_shared<HostSource>(std::move(package), std::move(parameters), std::move(cache));
}
