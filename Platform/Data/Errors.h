#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

// The message alone.
std::string MessageOf(const std::exception_ptr& error);

// The error's type and message, for a log.
std::string FullTextOf(const std::exception& error);
std::string FullTextOf(const std::exception_ptr& error);

// The innermost calls of the calling thread.
std::string StackTrace();

// Runs `work`. A failure comes out with the context in front: "manifest 1.0.3: hash is missing".
template <class Work>
decltype(auto) WithContext(std::string_view context, Work&& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string(context) + ": " + error.what());
  }
}
