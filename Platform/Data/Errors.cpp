/*
 * Turns exceptions and return addresses into readable text. An exception_ptr, which must not be
 * null, is rethrown inside Describe to reach the exception, and a callback picks the wording.
 * Whatever does not derive from std::exception gives a fixed text.
 */
#include "Platform/Data/Errors.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "Platform/Data/Text.h"

namespace {

std::string Demangle(const char* name) {
  // The demangler allocates with malloc, hence free; it gives null for a name it cannot read, and
  // the raw name is used.
  const std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name, nullptr, nullptr, nullptr), &std::free);
  return plain ? plain.get() : name;
}

std::string Describe(const std::exception_ptr& error,
                     std::string (*describe)(const std::exception&)) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return describe(known);
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::string MessageOf(const std::exception_ptr& error) {
  return Describe(error, [](const std::exception& known) { return std::string(known.what()); });
}

std::string FullTextOf(const std::exception& error) {
  return Demangle(typeid(error).name()) + ": " + error.what();
}

std::string FullTextOf(const std::exception_ptr& error) { return Describe(error, FullTextOf); }

std::string StackTrace() {
  std::array<void*, 8> calls{};
  const int count = backtrace(calls.data(), calls.size());
  std::string trace;
  // Entry 0 is this function itself, so at most 7 calls are listed.
  for (int i = 1; i < count; ++i) {
    Dl_info place{};
    // dladdr may find the library but no symbol, as for a static function; then the bare address
    // is printed.
    const bool named = dladdr(calls[i], &place) != 0 && place.dli_sname != nullptr;
    trace += "\n  at " + (named ? Demangle(place.dli_sname) : Format("{}", calls[i]));
  }
  return trace;
}
