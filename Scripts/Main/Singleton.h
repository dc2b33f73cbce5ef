#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The base of a class T with one process-wide object, created on first use.
//
// Downloaded modules must see the host's object, so a T that they share is instantiated once: its
// header says `extern template class Singleton<T>`, and its source file `template class`.
template <class T>
class Singleton {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
  virtual ~Singleton() = default;

  // Any thread may call these two. The object is published before its `OnInit` runs.
  static T& Instance();
  static T* InstanceNotAutoCreate() { return _instance.load(std::memory_order_acquire); }

  // Runs `OnInit`, once per object.
  void Init() {
    if (_IsSingletonInit) return;
    _IsSingletonInit = true;
    OnInit();
  }

  // On an initialised object: empties the slot, whichever object it holds. The object stays usable.
  // Must not run while another thread uses the singleton.
  void Destroy() {
    if (!_IsSingletonInit) return;
    if (InstanceNotAutoCreate()) {
      OnDeinit();
      _instance = nullptr;
    }
    _IsSingletonInit = false;
  }

 protected:
  Singleton() = default;
  virtual void OnInit() {}
  virtual void OnDeinit() {}

 private:
  static std::atomic<T*> _instance;
  static std::recursive_mutex _lock;
  bool _IsSingletonInit = false;
};

template <class T>
std::atomic<T*> Singleton<T>::_instance = nullptr;

template <class T>
std::recursive_mutex Singleton<T>::_lock;

template <class T>
T& Singleton<T>::Instance() {
  if (T* current = InstanceNotAutoCreate()) return *current;

  const std::lock_guard lock(_lock);
  if (T* current = InstanceNotAutoCreate()) return *current;
  // Someone may still hold a destroyed object, so none is freed before the process ends.
  static std::vector<std::unique_ptr<T>> everCreated;
  T& created = *everCreated.emplace_back(std::make_unique<T>());
  _instance.store(&created, std::memory_order_release);
  created.Init();
  return created;
}
