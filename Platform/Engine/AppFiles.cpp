/*
 * Answers questions about two folders of application files. Resources are looked up on disk at
 * each call, and every way of loading one goes through the same search. Built-in files are scanned
 * once into an index, which must happen before the first query.
 */
#include "Platform/Engine/AppFiles.h"

#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"

std::optional<Path> Resources::Locate(const std::string& path) const {
  // The exact name wins over the one with ".json" added. A candidate that cannot be examined
  // counts as absent.
  for (const Path& candidate : {folder / path, folder / (path + ".json")}) {
    std::error_code ignored;
    if (is_regular_file(candidate, ignored)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::Load(const std::string& path) const {
  const std::optional<Path> file = Locate(path);
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

Operation<std::optional<std::string>> Resources::LoadLater(const std::string& path) const {
  const TaskSource<std::optional<std::string>> load;
  // The path is copied because the caller's string may be gone by the next frame; this object must
  // still exist then.
  Engine::Current().Post([this, load, path] { load.CompleteWith([&] { return Load(path); }); });
  return load.GetTask();
}

std::string Resources::Require(const std::string& path) const {
  std::optional<std::string> text = Load(path);
  if (!text) throw std::runtime_error(Format("the resource \"{}\" is missing", path));
  return std::move(*text);
}

void BuiltinFiles::InitIndex() {
  if (index) return;
  // Set before the scan, so a missing folder or an error leaves an index that answers instead of
  // throwing.
  index.emplace();
  try {
    if (!exists(folder)) return;  // the application simply carries no files
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file(ignored)) index->insert(entry.path().lexically_relative(folder));
    }
  } catch (const std::exception& error) {
    HostLog::Warning(Format("the index of built-in files is incomplete: {}", error.what()));
  }
}

bool BuiltinFiles::Exists(const std::string& path) const {
  if (!index) throw std::logic_error("the index of built-in files is not initialised");
  return index->contains(path);
}
