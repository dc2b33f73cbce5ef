#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/Assets/Manifest.h"

// One package's downloaded files, each named by its hash. A file gets that name only after it has
// been verified, so a start looks at names and sizes alone; what goes bad later is caught by the
// load that reads it. Any thread may use the cache.
class FileCache {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit FileCache(Path folder) : folder(std::move(folder)) {}

  // Creates the folder, takes stock and removes the leftovers of a killed run. Once that has
  // succeeded it removes nothing, for by then an unfinished file is a download under way: it only
  // forgets the files that are gone or have changed their size.
  void Open();

  const Path& Folder() const { return folder; }
  bool Has(const ManifestEntry& entry) const;
  Path PathOf(const ManifestEntry& entry) const { return folder / entry.hash; }

  // Stores what `produce` feeds to its sink. Throws, and keeps nothing, unless that is exactly the
  // entry's content; the sink throws as soon as there is too much.
  void Add(const ManifestEntry& entry, const std::function<void(const Sink&)>& produce);
  void Drop(const ManifestEntry& entry);
  // Removes every file that the manifest does not name with that size.
  void KeepOnly(const Manifest& manifest);

 private:
  void ForgetLostFiles();

  const Path folder;
  std::atomic<uint64_t> filesBegun = 0;
  std::mutex openMutex;  // guards `opened`
  bool opened = false;
  mutable std::mutex mutex;  // guards `sizeOfHash`
  std::unordered_map<std::string, int64_t> sizeOfHash;
};
