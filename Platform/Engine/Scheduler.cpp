/*
 * Resumes suspended coroutines phase by phase. Enlist enters a coroutine in the scheduler's map
 * under a ticket, and its destructor takes it out; Park records the handle and the Wait it hangs
 * on. Run sweeps the map, resumes the coroutines whose waits are over, and sweeps again as long as
 * one was resumed. A non-null wait marks a coroutine as parked, which tells Cancel whether its
 * frame can be destroyed at once.
 */
#include "Platform/Engine/Scheduler.h"

#include <algorithm>

#include "Platform/Engine/Engine.h"

Wait Wait::Polled(std::function<bool()> isOver, FramePhase phase) {
  Wait wait;
  wait.isOver = std::move(isOver);
  wait.phase = phase;
  return wait;
}

Wait Wait::Prompt(std::function<bool()> isOver) {
  Wait wait = Polled(std::move(isOver));
  wait.prompt = true;
  return wait;
}

bool Wait::IsOver() {
  try {
    return isOver();
  } catch (...) {
    // Reporting the wait as over gets the coroutine resumed, and await_resume then rethrows the
    // error inside it.
    error = std::current_exception();
    return true;
  }
}

Coroutine::~Coroutine() {
  if (ticket != 0) Engine::Current().scheduler.coroutines.erase(ticket);
}

void Coroutine::Enlist(const void* newOwner) {
  Scheduler& scheduler = Engine::Current().scheduler;
  owner = newOwner;
  ticket = ++scheduler.lastTicket;
  scheduler.coroutines.emplace(ticket, this);
}

void Coroutine::Park(std::coroutine_handle<> suspended, Wait& until) {
  handle = suspended;
  wait = &until;
  parkedInRun = Engine::Current().scheduler.run;
}

// A visit may start and end any number of coroutines, so the next one is looked up afresh.
template <class Visit>
void Scheduler::ForEach(Visit visit) {
  for (auto next = coroutines.begin(); next != coroutines.end();) {
    const uint64_t ticket = next->first;
    visit(*next->second);
    // If visiting ticket 1 ends coroutine 2, the search beyond 1 finds 3; a stored iterator to 2
    // would dangle.
    next = coroutines.upper_bound(ticket);
  }
}

void Scheduler::Run(FramePhase phase) {
  ++run;
  // Later sweeps ask only prompt waits. If coroutine 5 fulfils what coroutine 3 awaits promptly, 3
  // was already passed in this sweep and resumes in the next.
  for (bool firstSweep = true, resumedAny = true; resumedAny; firstSweep = false) {
    resumedAny = false;
    ForEach([&](Coroutine& coroutine) {
      Wait* wait = coroutine.wait;
      if (!wait) return;
      const bool polledNow = firstSweep && wait->phase == phase && coroutine.parkedInRun != run;
      const bool promptNow = wait->prompt && phase != FramePhase::FixedStep;

      coroutine.wait = nullptr;  // counts as running, since the condition may destroy its owner
      const bool over = !coroutine.canceled && (polledNow || promptNow) && wait->IsOver();
      // A cancel that came while the coroutine counted as running only set the flag, so the frame
      // is destroyed here, once it is suspended.
      if (coroutine.canceled) {
        coroutine.handle.destroy();
      } else if (over) {
        resumedAny = true;
        coroutine.handle.resume();
      } else {
        coroutine.wait = wait;
      }
    });
  }
}

void Scheduler::Cancel(const void* owner) {
  ForEach([owner](Coroutine& coroutine) {
    if (coroutine.owner == owner) Cancel(coroutine);
  });
}

void Scheduler::CancelAll() {
  ForEach([](Coroutine& coroutine) { Cancel(coroutine); });
}

bool Scheduler::AnyParked() const {
  return std::any_of(coroutines.begin(), coroutines.end(),
                     [](const auto& entry) { return entry.second->wait != nullptr; });
}

void Scheduler::Cancel(Coroutine& coroutine) {
  coroutine.canceled = true;
  if (std::exchange(coroutine.wait, nullptr)) coroutine.handle.destroy();
}
