#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>

// The one waiting mechanism under routines and tasks. Main thread only.

enum class FramePhase : int32_t { FixedStep, Update, Last };

// What a suspended coroutine waits for. A failure of the condition is raised in the coroutine.
class [[nodiscard]] Wait {
 public:
  // Always suspends; `isOver` is asked once in each later run of the phase.
  static Wait Polled(std::function<bool()> isOver, FramePhase phase = FramePhase::Update);
  // For conditions without side effects. It does not suspend when `isOver` holds already, and ends
  // in the very phase in which it comes to hold, so a chain of tasks unwinds in one frame.
  static Wait Prompt(std::function<bool()> isOver);

  bool await_ready() { return prompt && IsOver(); }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) {
    handle.promise().Park(handle, *this);
  }
  void await_resume() const {
    if (error) std::rethrow_exception(error);
  }

 private:
  friend class Scheduler;
  Wait() = default;
  bool IsOver();

  std::function<bool()> isOver;
  FramePhase phase = FramePhase::Update;
  bool prompt = false;
  std::exception_ptr error;
};

// The base of every promise type. A coroutine that is a member function of a shared object, such
// as a component, keeps that object's memory alive for as long as it exists.
class Coroutine {
 public:
  Coroutine() = default;
  template <class Self, class... Args>
  requires requires(Self& self) { self.weak_from_this(); }
  explicit Coroutine(Self& self, Args&...) : pinned(self.weak_from_this().lock()) {}
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  std::suspend_never final_suspend() const noexcept { return {}; }

  // Hands the coroutine to the scheduler, which from then on resumes and destroys it.
  void Enlist(const void* newOwner = nullptr);
  void Park(std::coroutine_handle<> suspended, Wait& until);

 private:
  friend class Scheduler;

  std::shared_ptr<const void> pinned;
  uint64_t ticket = 0;  // the place in the order of starts; 0 until enlisted
  const void* owner = nullptr;
  bool canceled = false;
  std::coroutine_handle<> handle;
  Wait* wait = nullptr;  // null while the coroutine runs
  uint64_t parkedInRun = 0;
};

class Scheduler {
 public:
  // Resumes the coroutines whose waits are over, in the order in which they were started.
  void Run(FramePhase phase);

  // Destroys an owner's coroutines. One that is running right now goes at its next wait.
  void Cancel(const void* owner);
  void CancelAll();

  // How many coroutines have been started and have not ended.
  size_t Count() const { return coroutines.size(); }
  // Whether any is on a `Wait`. One on an awaiter of its own is out of the scheduler's reach.
  bool AnyParked() const;

 private:
  friend class Coroutine;

  template <class Visit>
  void ForEach(Visit visit);
  static void Cancel(Coroutine& coroutine);

  std::map<uint64_t, Coroutine*> coroutines;  // by ticket
  uint64_t lastTicket = 0;
  uint64_t run = 0;
};
