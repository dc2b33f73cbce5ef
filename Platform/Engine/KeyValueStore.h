#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Data/Files.h"

// The stored settings: texts by key, in one JSON file that is only ever replaced whole. Any thread
// may use the store. A change reaches the disk soon afterwards, from a thread of the store's own.
class KeyValueStore {
 public:
  // A file that cannot be read is set aside with a warning, and the store starts empty.
  explicit KeyValueStore(Path file);
  ~KeyValueStore();

  std::optional<std::string> Find(const std::string& key) const;
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  // None removes the key.
  void Set(const std::string& key, const std::optional<std::string>& value);

  // Returns once all changes are on disk. After a failure, which is logged, they stay pending.
  void Flush();

 private:
  void FlushOnChange(const std::stop_token& stop);

  const Path file;

  mutable std::mutex mutex;  // guards the next three
  std::condition_variable_any changed;
  std::map<std::string, std::string> values;
  uint64_t revision = 0;

  std::mutex writeMutex;  // held while writing; guards `writtenRevision`
  uint64_t writtenRevision = 0;

  std::jthread writer;
};
