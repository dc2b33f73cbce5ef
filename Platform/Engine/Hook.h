#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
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
      : function(std::make_shared<std::function<void(Args...)>>(std::move(function))) {}

  explicit operator bool() const { return function && *function; }
  void operator()(Args... args) const { (*function)(args...); }
  bool operator==(const Callback& other) const {
    return function == other.function || (Plain() && Plain() == other.Plain());
  }

 private:
  using PlainFunction = void (*)(Args...);

  PlainFunction Plain() const {
    const PlainFunction* target = function ? function->template target<PlainFunction>() : nullptr;
    return target ? *target : nullptr;
  }
  std::shared_ptr<const std::function<void(Args...)>> function;
};

// A list of callbacks, called in the order in which they were added. Any thread may use it, also
// from inside a callback: a call goes to the list as it stood when the call began. A callback that
// throws ends the call.
template <class... Args>
class Hook {
 public:
  // Makes `callback` the only content; none empties the hook.
  Hook& operator=(const Callback<Args...>& callback) {
    const std::lock_guard lock(mutex);
    callbacks.assign(callback ? 1 : 0, callback);
    return *this;
  }

  void Add(const Callback<Args...>& callback) {
    const std::lock_guard lock(mutex);
    if (callback) callbacks.push_back(callback);
  }

  // Takes off the occurrence that was added last, if there is one.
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
