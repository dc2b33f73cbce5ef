#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

using Bytes = std::string;
using Path = std::filesystem::path;

// Everything here throws on failure, with an error that names the file.

// Reads a regular file whole.
Bytes ReadFile(const Path& path, int64_t sizeLimit = INT64_MAX);

// Whenever the process or the machine stops, the file holds either its old or its new content.
void ReplaceFile(const Path& path, std::string_view bytes);

// An open file, closed with this object.
class OpenFile {
 public:
  // `flags` are those of open(2).
  OpenFile(Path path, int flags);
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  int Descriptor() const { return descriptor; }
  const Path& Location() const { return path; }
  void Write(std::string_view bytes) const;
  void Sync() const;

 private:
  Path path;
  int descriptor;
};

// A file that is written under a temporary name, and removed unless it is given its final one.
class PendingFile : public OpenFile {
 public:
  explicit PendingFile(Path temporary);
  ~PendingFile();

  void Commit(const Path& target);

 private:
  bool committed = false;
};
