#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "Platform/Data/Files.h"
#include "Platform/Tasks/Task.h"

// The application's resources: texts, templates, clips and skeletons, named by their path below
// one folder. The ending ".json" may be left out.
class Resources {
 public:
  explicit Resources(Path folder) : folder(std::move(folder)) {}

  // Each gives none when there is no such resource.
  std::optional<Path> Locate(const std::string& path) const;
  std::optional<std::string> Load(const std::string& path) const;
  // Completes at the start of the next frame.
  Operation<std::optional<std::string>> LoadLater(const std::string& path) const;

  // Throws when there is no such resource.
  std::string Require(const std::string& path) const;

 private:
  Path folder;
};

// The files that are packaged with the application as they are.
class BuiltinFiles {
 public:
  explicit BuiltinFiles(Path folder) : folder(std::move(folder)) {}

  // Builds the index, once; after an error, which is logged, it holds what was found. From then on
  // any thread may call `Exists`; before, it throws.
  void InitIndex();
  bool Exists(const std::string& path) const;

  const Path& Folder() const { return folder; }

 private:
  Path folder;
  std::optional<std::unordered_set<std::string>> index;
};
