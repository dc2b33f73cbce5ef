/*
 * Hands started routines to the scheduler, logs what they throw and makes the waits that tie them
 * to frames.
 */
#include "Platform/Engine/Routine.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"

void Routine::promise_type::unhandled_exception() const {
  HostLog::Error(FullTextOf(std::current_exception()));
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

void Routine::Start(const void* owner) && {
  if (!handle) throw std::logic_error("a routine starts only once");
  handle.promise().Enlist(owner);
  // The handle is given up before the resume, since the routine may finish and free its own frame
  // inside it.
  std::exchange(handle, nullptr).resume();
}

Wait NextFrame() {
  const Engine& engine = Engine::Current();
  return Wait::Polled([&engine, now = engine.FrameCount()] { return engine.FrameCount() > now; });
}

Wait YieldTo(FramePhase phase) {
  return Wait::Polled([] { return true; }, phase);
}
