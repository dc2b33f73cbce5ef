/*
 * Reads files whole and replaces them atomically, on top of two classes that own a descriptor.
 * ReplaceFile fills a PendingFile beside the target, syncs it and then renames it; a rename before
 * the sync could leave the final name on incomplete content after a power loss. Failed reads and
 * writes throw, but interrupted ones are repeated.
 */
#include "Platform/Data/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Platform/Data/Text.h"

namespace {

[[noreturn]] void ThrowSystemError(const Path& path) {
  // Saved first, because building the path's text could change errno.
  const int code = errno;
  throw std::system_error(code, std::generic_category(), path.string());
}

}  // namespace

Bytes ReadFile(const Path& path, int64_t sizeLimit) {
  // Without O_NONBLOCK, a pipe in the file's place would block the open for ever.
  const OpenFile file(path, O_RDONLY | O_NONBLOCK);
  struct stat status {};
  if (fstat(file.Descriptor(), &status) != 0) ThrowSystemError(path);
  if (!S_ISREG(status.st_mode)) throw std::runtime_error(path.string() + ": not a regular file");
  if (status.st_size > sizeLimit) {
    throw std::runtime_error(Format("{}: larger than {} bytes", path.string(), sizeLimit));
  }

  // The size is taken once: bytes appended later are left out, and a file that shrinks meanwhile
  // gives a shorter result.
  Bytes bytes(status.st_size, '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t count = read(file.Descriptor(), &bytes[filled], bytes.size() - filled);
    if (count == 0) break;
    if (count < 0 && errno != EINTR) ThrowSystemError(path);
    if (count > 0) filled += count;
  }
  bytes.resize(filled);
  return bytes;
}

void ReplaceFile(const Path& path, std::string_view bytes) {
  PendingFile file(path.string() + ".part");
  file.Write(bytes);
  file.Sync();
  file.Commit(path);
}

// The parameter has been moved from when open runs, hence this->path, which is set first because
// it is declared first.
OpenFile::OpenFile(Path path, int flags)
    : path(std::move(path)), descriptor(open(this->path.c_str(), flags | O_CLOEXEC, 0644)) {
  if (descriptor < 0) ThrowSystemError(this->path);
}

OpenFile::~OpenFile() { close(descriptor); }

void OpenFile::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t count = write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno != EINTR) ThrowSystemError(path);
    if (count > 0) bytes.remove_prefix(count);
  }
}

void OpenFile::Sync() const {
  if (fdatasync(descriptor) != 0) ThrowSystemError(path);
}

PendingFile::PendingFile(Path temporary)
    : OpenFile(std::move(temporary), O_WRONLY | O_CREAT | O_TRUNC) {}

// A failed Commit leaves the flag unset, so the temporary file is removed then too.
PendingFile::~PendingFile() {
  if (!committed) unlink(Location().c_str());
}

void PendingFile::Commit(const Path& target) {
  if (rename(Location().c_str(), target.c_str()) != 0) ThrowSystemError(target);
  committed = true;
}
