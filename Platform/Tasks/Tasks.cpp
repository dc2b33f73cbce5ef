#include "Platform/Tasks/Tasks.h"

#include <algorithm>

namespace {

// Runs out whether or not anybody holds it.
Task<> Poll(std::function<bool()> isOver) { co_await Wait::Polled(std::move(isOver)); }

}  // namespace

Task<> Delay(Duration length) {
  if (length < Duration::zero()) throw std::out_of_range("a delay cannot be negative");
  const Engine& engine = Engine::Current();
  return Poll([&engine, frame = engine.FrameCount(), start = engine.GameTime(), length] {
    return engine.FrameCount() > frame && engine.GameTime() - start >= length;
  });
}

Task<> Delay(int32_t milliseconds) { return Delay(std::chrono::milliseconds(milliseconds)); }

Task<> DelayFrames(int32_t count) {
  if (count < 0) throw std::out_of_range("a delay cannot be negative");
  const Engine& engine = Engine::Current();
  return Poll([&engine, end = engine.FrameCount() + count] { return engine.FrameCount() >= end; });
}

Task<> WaitUntil(std::function<bool()> condition) {
  return Watch<void>(Looking::EachFrame, [condition = std::move(condition)](const auto& source) {
    if (condition()) source.Succeed();
  });
}

Task<> WaitWhile(std::function<bool()> condition) {
  return WaitUntil(std::not_fn(std::move(condition)));
}

Task<> ToTask(std::shared_ptr<FrameIterator> iterator) { co_await iterator; }

Task<> JoinAll(std::vector<Task<>> tasks) {
  return Watch<void>(Looking::Promptly, [tasks = std::move(tasks)](const auto& source) {
    if (!std::all_of(tasks.begin(), tasks.end(), std::mem_fn(&Task<>::IsDone))) return;
    for (const Task<>& task : tasks) task.Result();
    source.Succeed();
  });
}

Task<int32_t> JoinAny(std::vector<Task<>> tasks) {
  return Watch<int32_t>(Looking::Promptly, [tasks = std::move(tasks)](const auto& source) {
    if (tasks.empty()) throw std::invalid_argument("there is no task to wait for");
    const auto winner = std::find_if(tasks.begin(), tasks.end(), std::mem_fn(&Task<>::IsDone));
    if (winner == tasks.end()) return;
    winner->Result();
    source.Succeed(static_cast<int32_t>(winner - tasks.begin()));
  });
}
