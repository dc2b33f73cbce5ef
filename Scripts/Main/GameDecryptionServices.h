#pragma once

#include "Platform/Assets/PackageServices.h"

// Audio bundles are stored behind this many zero bytes; all others as they are.
inline constexpr uint64_t bundleFileOffset = 32;

// The reading side. The package build uses no special load method but the file offset.
class GameDecryptionServices : public BundleDecryption {
 public:
  uint64_t LoadFromFileOffset(const BundleFile&) const override { return bundleFileOffset; }
  std::optional<Bytes> LoadFromMemory(const BundleFile&) const override { return std::nullopt; }
  std::unique_ptr<std::istream> LoadFromStream(const BundleFile&) const override { return nullptr; }
  uint32_t GetManagedReadBufferSize() const override { return 1024; }
};

// The writing side, for the package build.
class FileOffsetEncryption : public BundleEncryption {
 public:
  Result Encrypt(const BundleFile& file) const override {
    if (file.bundleName.find("_gameres_audio") == std::string::npos) return {};
    return {LoadMethod::FileOffset, Bytes(bundleFileOffset, '\0') + ReadFile(file.filePath)};
  }
};
