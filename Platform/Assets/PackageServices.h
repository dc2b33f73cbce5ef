#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Assets/Manifest.h"

// What the application supplies to the asset-package manager, which may call it from any thread.

class BuiltinFileQuery {
 public:
  virtual ~BuiltinFileQuery() = default;
  // Whether the application carries the stored file of this name.
  virtual bool QueryBuiltinFile(const std::string& fileName) const = 0;
};

struct BundleFile {
  std::string bundleName;
  Path filePath;
  // When loading, the file's verified content. Decrypt this: the file may have changed since.
  std::string_view verifiedBytes{};
};

// Asked only for bundles whose load method is not the normal one, once their file is verified.
class BundleDecryption {
 public:
  virtual ~BundleDecryption() = default;
  virtual uint64_t LoadFromFileOffset(const BundleFile& file) const = 0;
  virtual std::optional<Bytes> LoadFromMemory(const BundleFile& file) const = 0;
  virtual std::unique_ptr<std::istream> LoadFromStream(const BundleFile& file) const = 0;
  virtual uint32_t GetManagedReadBufferSize() const = 0;
};

// Asked by the package build, for every bundle.
class BundleEncryption {
 public:
  struct Result {
    LoadMethod loadMethod = LoadMethod::Normal;
    // What to store in place of the file; none stores it unchanged.
    std::optional<Bytes> data{};
  };

  virtual ~BundleEncryption() = default;
  virtual Result Encrypt(const BundleFile& file) const = 0;
};

// The parameters of the three play modes.

struct HostParameters {
  std::shared_ptr<const BuiltinFileQuery> query{};
  std::shared_ptr<const BundleDecryption> decryption{};
  // The addresses of the package's folder, without a closing "/".
  std::string mainServer;
  std::string fallbackServer;
};

struct OfflineParameters {
  std::shared_ptr<const BundleDecryption> decryption{};
};

struct EditorSimulateParameters {
  Path simulatedManifest;
};
