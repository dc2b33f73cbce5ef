#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/Files.h"

// The files of a published package, as Docs/PackageFormat.md describes them. All of it is outside
// input: every reader here throws on what it does not fully accept.

enum class LoadMethod : int32_t { Normal, FileOffset, Memory, Stream };

struct ManifestEntry {
  std::string address;
  // Of the stored file. The hash is also its name on the server and on the device.
  std::string hash;
  int64_t size = 0;
  std::vector<std::string> tags{};
  LoadMethod loadMethod = LoadMethod::Normal;

  // An entry without tags belongs to every download.
  bool BelongsTo(const std::string& tag) const;
  // Reads a stored file, and throws unless it is the one described.
  Bytes ReadVerified(const Path& file) const;
};

class Manifest {
 public:
  static constexpr int64_t maxTextSize = int64_t{32} << 20;
  static constexpr int64_t maxFileSize = int64_t{2} << 30;

  Manifest(std::string package, std::string version, std::vector<ManifestEntry> entries);

  // Refuses the manifest of any other package, and unless `version` is empty, of any other version.
  static Manifest Parse(std::string_view text, std::string_view package,
                        std::string_view version = {});
  std::string Text() const;

  const std::string& Version() const { return version; }
  // In the order of their addresses.
  const std::vector<ManifestEntry>& Entries() const { return entries; }
  const ManifestEntry& At(std::string_view address) const;

 private:
  std::string package;
  std::string version;
  std::vector<ManifestEntry> entries;
};

inline constexpr int64_t maxVersionFileSize = 256;
// Below the application's built-in files, the folder of the packages that it carries.
inline constexpr std::string_view builtinPackageFolder = "BuildinFiles";

// Package names and versions become parts of paths and addresses, so few characters are allowed.
void CheckName(std::string_view what, std::string_view name);

std::string VersionFileName(std::string_view package);
std::string ManifestFileName(std::string_view package, std::string_view version);
std::string ParseVersionFile(std::string_view text);
