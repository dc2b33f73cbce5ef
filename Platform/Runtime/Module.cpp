#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <system_error>

#include "Platform/Data/Digest.h"
#include "Platform/Data/Errors.h"
#include "Platform/Data/Files.h"
#include "Platform/Data/Text.h"
#include "Platform/Runtime/ModuleRuntime.h"

namespace {

void CheckWithin(std::string_view bytes, uint64_t offset, uint64_t size) {
  if (offset > bytes.size() || size > bytes.size() - offset) throw std::runtime_error("cut short");
}

template <class Record>
Record ReadRecord(std::string_view bytes, uint64_t offset) {
  CheckWithin(bytes, offset, sizeof(Record));
  Record record;
  std::memcpy(&record, &bytes[offset], sizeof record);
  return record;
}

// The system's loader maps segments unchecked, and dies of SIGBUS on one that is not all there.
void CheckSegments(std::string_view bytes) {
  if (!bytes.starts_with(ELFMAG)) throw std::runtime_error("not a shared object");
  const auto header = ReadRecord<ElfW(Ehdr)>(bytes, 0);
  for (size_t i = 0; i < header.e_phnum; ++i) {
    const auto segment = ReadRecord<ElfW(Phdr)>(bytes, header.e_phoff + i * sizeof(ElfW(Phdr)));
    CheckWithin(bytes, segment.p_offset, segment.p_filesz);
  }
}

// A file in memory that nobody can change any more. Its descriptor is never closed: the loader
// knows modules by path, and would answer a reused number with the earlier module.
Path SealInMemory(std::string_view bytes) {
  const int descriptor = memfd_create("module", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "memory file");
  // Not /proc/self, which a debugger would take for its own process.
  Path path = Format("/proc/{}/fd/{}", getpid(), descriptor);
  OpenFile(path, O_WRONLY).Write(bytes);
  if (fcntl(descriptor, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL)) {
    throw std::system_error(errno, std::generic_category(), "sealing");
  }
  return path;
}

}  // namespace

void ModuleRuntime::LoadModule(std::string_view bytes) {
  static std::set<std::string> loaded;
  std::string hash = Sha256Hex(bytes);
  if (loaded.contains(hash)) return;

  WithContext("module refused", [bytes] {
    CheckSegments(bytes);
    // RTLD_NOW: a symbol that this host lacks is an error here, not a crash later.
    if (!dlopen(SealInMemory(bytes).c_str(), RTLD_NOW | RTLD_LOCAL)) {
      throw std::runtime_error(dlerror());
    }
  });
  loaded.insert(std::move(hash));
}
