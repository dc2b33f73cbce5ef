#pragma once

#include <cstdint>
#include <string_view>

enum class MetadataMode : int32_t {
  Consistent,  // every symbol that the metadata lists must be in the host
  Superset,    // it may list more
};

enum class MetadataResult : int32_t { Ok, BadFormat, UnknownLibrary, MissingSymbol, UnknownMode };

// Runs code that arrives as bytes, which the caller must have verified. Main thread only.
namespace ModuleRuntime {

// Metadata describes one of the libraries that the host was built with (see Docs/PackageFormat.md).
// Once it is registered, that library's symbols are open to the modules loaded afterwards.
MetadataResult RegisterMetadata(std::string_view bytes, MetadataMode mode);

// Loads a shared object and runs its global constructors, by which it registers its components.
// It stays to the end of the process, and loading the same bytes again does nothing. Throws when
// the bytes are not a whole module for this host.
void LoadModule(std::string_view bytes);

}  // namespace ModuleRuntime
