#include "Platform/Tasks/Tasks.h"

#include <algorithm>

Task<> Delay(Duration length) {
  if (length < Duration::zero()) throw std::out_of_range("a delay cannot be negative");
  const Engine& engine = Engine::Current();
  return WaitUntil([&engine, frame = engine.FrameCount(), start = engine.GameTime(), length] {
    return engine.FrameCount() > frame && engine.GameTime() - start >= length;
  });
}

Task<> Delay(int32_t milliseconds) { return Delay(std::chrono::milliseconds(milliseconds)); }

Task<> DelayFrames(int32_t count) {
  if (count < 0) throw std::out_of_range("a delay cannot be negative");
  const Engine& engine = Engine::Current();
  return WaitUntil(
      [&engine, end = engine.FrameCount() + count] { return engine.FrameCount() >= end; });
}

Task<> WaitUntil(std::function<bool()> condition) { co_await Wait::Polled(std::move(condition)); }

Task<> WaitWhile(std::function<bool()> condition) {
  return WaitUntil(std::not_fn(std::move(condition)));
}

Task<> ToTask(std::shared_ptr<FrameIterator> iterator) { co_await iterator; }

Task<> JoinAll(std::vector<Task<>> tasks) {
  for (const Task<>& task : tasks) co_await task;
}

Task<int32_t> JoinAny(std::vector<Task<>> tasks) {
  if (tasks.empty()) throw std::invalid_argument("there is no task to wait for");
  const auto firstDone = [&tasks] {
    return std::find_if(tasks.begin(), tasks.end(),
                        [](const Task<>& task) { return task.IsDone(); });
  };
  co_await Wait::Prompt([&] { return firstDone() != tasks.end(); });
  const auto winner = firstDone();
  winner->Result();
  co_return static_cast<int32_t>(winner - tasks.begin());
}
