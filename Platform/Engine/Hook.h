#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

// A callable with an identity, by which it can be taken off a hook again: a callback equals its
// copies, and one made from a plain function equals all others made from that function.
template <class... Args>
class Callback {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class Function>
  requires(!std::same_as<Function, Callback> && std::invocable<Function&, Args...>)
      Callback(Function function)
      : plain(PlainIn(function)),
        function(std::make_shared<std::function<void(Args...)>>(std::move(function))) {}

  explicit operator bool() const { return function && *function; }
  void operator()(Args... args) const { (*function)(args...); }
  bool operator==(const Callback& other) const {
    return function == other.function || (plain && plain == other.plain);
  }

 private:
  using Address = void (*)();  // of a function of any type; only ever compared

  template <class Function>
  static Address PlainIn(const Function& function) {
    if constexpr (std::is_pointer_v<Function>) {
      return reinterpret_cast<Address>(function);
    } else if constexpr (std::same_as<Function, std::function<void(Args...)>>) {
      if (const auto* wrapped = function.template target<void (*)(Args...)>())
        return PlainIn(*wrapped);
    }
    return nullptr;
  }

  Address plain = nullptr;
  std::shared_ptr<const std::function<void(Args...)>> function;
};

// A list of callbacks, called in the order in which they were added. Any thread may use it, also
// from inside a callback: a call goes to the list as it stood when the call began. A callback that
// throws ends the call. Callbacks are called and destroyed outside the hook's lock.
template <class... Args>
class Hook {
 public:
  ~Hook() { *this = nullptr; }  // what a callback owns may still use the hook

  // Makes `callback` the only content; none empties the hook.
  Hook& operator=(const Callback<Args...>& callback) {
    std::vector<Callback<Args...>> others(callback ? 1 : 0, callback);
    const std::lock_guard lock(mutex);
    callbacks.swap(others);
    return *this;
  }

  void Add(const Callback<Args...>& callback) {
    const std::lock_guard lock(mutex);
    if (callback) callbacks.push_back(callback);
  }

  // Takes off the occurrence that was added last, if there is one. What that owns lives on in
  // `callback`.
  void Remove(const Callback<Args...>& callback) {
    const std::lock_guard lock(mutex);
    const auto last = std::find(callbacks.rbegin(), callbacks.rend(), callback);
    if (last != callbacks.rend()) callbacks.erase(std::next(last).base());
  }

  void operator()(Args... args) const {
    for (const auto& callback : Snapshot()) callback(args...);
  }

 private:
  std::vector<Callback<Args...>> Snapshot() const {
    const std::lock_guard lock(mutex);
    return callbacks;
  }

  mutable std::mutex mutex;
  std::vector<Callback<Args...>> callbacks;
};
