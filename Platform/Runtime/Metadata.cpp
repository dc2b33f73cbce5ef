#include <dlfcn.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Data/Json.h"
#include "Platform/Runtime/ModuleRuntime.h"

namespace {

struct Metadata {
  std::string library;
  std::vector<std::string> symbols;
};

std::optional<Metadata> Parse(std::string_view bytes) {
  try {
    const Json json = Json::Parse(bytes);
    if (json.At("format").As<int32_t>() != 1) return std::nullopt;
    Metadata metadata{json.At("library").As<std::string>(),
                      json.At("symbols").As<std::vector<std::string>>()};
    if (metadata.library.empty() || metadata.library.find('/') != std::string::npos) {
      return std::nullopt;
    }
    return metadata;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

MetadataResult ModuleRuntime::RegisterMetadata(std::string_view bytes, MetadataMode mode) {
  if (mode != MetadataMode::Consistent && mode != MetadataMode::Superset) {
    return MetadataResult::UnknownMode;
  }
  const std::optional<Metadata> metadata = Parse(bytes);
  if (!metadata) return MetadataResult::BadFormat;

  // RTLD_NOLOAD finds what the host has loaded, and never brings in anything new.
  void* library = dlopen(metadata->library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return MetadataResult::UnknownLibrary;
  const auto missing = [library](const std::string& name) { return !dlsym(library, name.c_str()); };
  if (mode == MetadataMode::Consistent &&
      std::any_of(metadata->symbols.begin(), metadata->symbols.end(), missing)) {
    return MetadataResult::MissingSymbol;
  }
  dlopen(metadata->library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_GLOBAL);
  return MetadataResult::Ok;
}
