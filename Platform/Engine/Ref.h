#pragma once

#include <memory>
#include <stdexcept>

// A weak handle to a scene object or a component. It tests false when it is unset or its target
// has been destroyed, and using it then throws. Main thread only, though any thread may copy it.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) {
    if (target) weak = std::static_pointer_cast<T>(target->shared_from_this());
  }

  // The pointer stays valid to the end of the frame, even if the target is destroyed meanwhile.
  T* Get() const {
    const std::shared_ptr<T> target = weak.lock();
    return target && !target->IsDestroyed() ? target.get() : nullptr;
  }

  explicit operator bool() const { return Get() != nullptr; }
  T& operator*() const { return *operator->(); }
  T* operator->() const {
    T* target = Get();
    if (!target) throw std::logic_error("a scene reference is unset or its target is destroyed");
    return target;
  }

 private:
  std::weak_ptr<T> weak;
};
