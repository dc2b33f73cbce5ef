/*
 * Keeps a map of texts in memory and mirrors it to one JSON file. Set changes the map and raises a
 * revision number, which wakes the writer thread; Flush compares that number with the last one
 * written and saves a snapshot. Two mutexes, writeMutex taken before mutex, let readers and
 * setters wait for the copying but not for the disk.
 */
#include "Platform/Engine/KeyValueStore.h"

#include "Platform/Data/Json.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/HostLog.h"

KeyValueStore::KeyValueStore(Path file) : file(std::move(file)) {
  try {
    if (exists(this->file)) values = Json::Parse(ReadFile(this->file)).As<decltype(values)>();
  } catch (const std::exception& error) {
    const std::string aside = this->file.string() + ".unreadable";
    std::error_code ignored;
    std::filesystem::rename(this->file, aside, ignored);
    HostLog::Warning(Format("stored settings set aside as {}: {}", aside, error.what()));
  }
  writer = std::jthread([this](const std::stop_token& stop) { FlushOnChange(stop); });
}

// The writer still runs during this Flush. As the last member it is stopped and joined first,
// before the mutexes and the map that it uses go.
KeyValueStore::~KeyValueStore() { Flush(); }

std::optional<std::string> KeyValueStore::Find(const std::string& key) const {
  const std::lock_guard lock(mutex);
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

std::string KeyValueStore::Get(const std::string& key, const std::string& fallback) const {
  return Find(key).value_or(fallback);
}

void KeyValueStore::Set(const std::string& key, const std::optional<std::string>& value) {
  const std::lock_guard lock(mutex);
  // Setting an equal value or removing an absent key leaves the revision alone, so nothing is
  // written. The removal itself happens inside this condition.
  if (value ? values.contains(key) && values[key] == *value : values.erase(key) == 0) return;
  if (value) values[key] = *value;
  ++revision;
  changed.notify_one();
}

void KeyValueStore::Flush() {
  const std::lock_guard writing(writeMutex);
  std::unique_lock lock(mutex);
  if (revision == writtenRevision) return;
  // The number belongs to the snapshot: if a Set raises 5 to 6 during the write, 5 is recorded and
  // the next Flush still finds a difference.
  const uint64_t pending = revision;
  const std::string text = JsonWriter::FromPairs(values);
  lock.unlock();

  try {
    ReplaceFile(file, text);
    writtenRevision = pending;
  } catch (const std::exception& error) {
    HostLog::Warning(Format("stored settings not saved: {}", error.what()));
  }
}

void KeyValueStore::FlushOnChange(const std::stop_token& stop) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex);
  while (changed.wait(lock, stop, [&] { return revision != seen; })) {
    // Moves on even if the write then fails, so a failure is retried at the next change or
    // explicit Flush and not in a tight loop.
    seen = revision;
    lock.unlock();
    Flush();
    lock.lock();
  }
}
