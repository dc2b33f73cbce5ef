#include "Platform/Assets/FileCache.h"

#include <utility>

#include "Platform/Data/Digest.h"
#include "Platform/Data/Text.h"

namespace {

// What cannot be removed now is tried again at the next start.
void RemoveIfPossible(const Path& path) {
  std::error_code ignored;
  remove_all(path, ignored);
}

// A file that stands in the way is removed.
void MakeFolder(const Path& folder) {
  if (folder.empty() || is_directory(folder)) return;
  MakeFolder(folder.parent_path());
  std::error_code ignored;
  if (is_regular_file(folder, ignored)) remove(folder, ignored);
  create_directory(folder);
}

}  // namespace

void FileCache::Open() {
  const std::lock_guard oneAtATime(openMutex);
  MakeFolder(folder);
  if (opened) return ForgetLostFiles();

  std::unordered_map<std::string, int64_t> found;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::string name = file.path().filename();
    std::error_code notAFile;
    const auto size = static_cast<int64_t>(file.file_size(notAFile));
    if (!notAFile && IsLowerHex(name, Sha256::hexDigits)) {
      found.emplace(std::move(name), size);
    } else {
      RemoveIfPossible(file.path());
    }
  }
  const std::lock_guard lock(mutex);
  sizeOfHash = std::move(found);
  opened = true;
}

bool FileCache::Has(const ManifestEntry& entry) const {
  const std::lock_guard lock(mutex);
  const auto found = sizeOfHash.find(entry.hash);
  return found != sizeOfHash.end() && found->second == entry.size;
}

// There is no sync: it would more than double the time for small files, and loads verify anyway.
void FileCache::Add(const ManifestEntry& entry, const std::function<void(const Sink&)>& produce) {
  MakeFolder(folder);  // the user may have cleared the cache meanwhile
  PendingFile file(folder / Format("{}.part", ++filesBegun));
  Sha256 hash;
  int64_t size = 0;
  produce([&](std::string_view piece) {
    size += std::ssize(piece);
    if (size > entry.size) throw std::runtime_error(Format("longer than {} bytes", entry.size));
    hash.Add(piece);
    file.Write(piece);
  });
  if (size != entry.size) throw std::runtime_error(Format("{} of {} bytes", size, entry.size));
  if (hash.Finish() != entry.hash) throw std::runtime_error("does not match the manifest's hash");
  file.Commit(PathOf(entry));

  const std::lock_guard lock(mutex);
  sizeOfHash[entry.hash] = entry.size;
}

void FileCache::Drop(const ManifestEntry& entry) {
  RemoveIfPossible(PathOf(entry));
  const std::lock_guard lock(mutex);
  sizeOfHash.erase(entry.hash);
}

void FileCache::KeepOnly(const Manifest& manifest) {
  std::unique_lock lock(mutex);
  std::unordered_map<std::string, int64_t> stale = std::exchange(sizeOfHash, {});
  for (const ManifestEntry& entry : manifest.Entries()) {
    const auto file = stale.find(entry.hash);
    if (file != stale.end() && file->second == entry.size) sizeOfHash.insert(stale.extract(file));
  }
  lock.unlock();
  for (const auto& [hash, size] : stale) RemoveIfPossible(folder / hash);
}

// Under the lock throughout, or a file that a download has just brought back might be forgotten.
void FileCache::ForgetLostFiles() {
  const std::lock_guard lock(mutex);
  std::erase_if(sizeOfHash, [this](const auto& file) {
    std::error_code gone;
    return std::cmp_not_equal(file_size(folder / file.first, gone), file.second) || gone;
  });
}
