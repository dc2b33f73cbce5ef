#pragma once

#include <memory>
#include <type_traits>

// A handle of a C library, with the function that releases it. That may take the handle or its
// address.
template <class T, auto release>
struct Releaser {
  void operator()(T* handle) const {
    if constexpr (std::is_invocable_v<decltype(release), T*>) {
      release(handle);
    } else {
      release(&handle);
    }
  }
};

template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<T, release>>;
