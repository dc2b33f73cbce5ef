#pragma once

#include <any>
#include <concepts>
#include <memory>
#include <utility>

#include "Platform/Engine/Scheduler.h"

// Work that spans frames. Nothing happens until the routine is started; it then runs at once, up to
// its first wait. Its errors go to the log's error channel, never to the starter.
//
// Take parameters by value, and never make a capturing lambda a routine: references and captures
// are gone by the time it resumes.
class [[nodiscard]] Routine {
 public:
  struct promise_type : Coroutine {
    using Coroutine::Coroutine;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    void return_void() const {}
    void unhandled_exception() const;

    const std::shared_ptr<const void> life = std::make_shared<char>();
  };

  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  ~Routine();

  // Without an owner the routine runs to its end or to the quit, whatever becomes of the scene.
  void Start(const void* owner = nullptr) &&;
  // Ask before the start. It expires when the routine has ended, however it did.
  std::weak_ptr<const void> Life() const { return handle.promise().life; }

 private:
  using Handle = std::coroutine_handle<promise_type>;
  explicit Routine(Handle handle) : handle(handle) {}

  Handle handle;
};

Wait NextFrame();
// Until the phase runs next.
Wait YieldTo(FramePhase phase = FramePhase::Update);

// A sequence that can be awaited: it is advanced at once and then once per frame, until it ends.
class FrameIterator {
 public:
  virtual ~FrameIterator() = default;
  // False at the end.
  virtual bool Advance() = 0;
  virtual std::any Current() const = 0;
  virtual void Reset() = 0;
};

template <std::derived_from<FrameIterator> Iterator>
Wait operator co_await(std::shared_ptr<Iterator> iterator) {
  if (!iterator->Advance()) return Wait::Prompt([] { return true; });
  return Wait::Polled([iterator] { return !iterator->Advance(); });
}
