#pragma once

#include <functional>
#include <future>
#include <utility>
#include <vector>

#include "Platform/Engine/Engine.h"
#include "Platform/Tasks/Task.h"

// Ways to make and combine tasks. Unless said otherwise they are for the main thread, and what
// they wait for is tested once per frame, in the update phase.

template <class T>
Task<T> CompletedTask(T value) {
  co_return value;
}

// Calls the factory at once.
template <class Factory>
auto CreateTask(Factory factory) {
  return factory();
}

// Starts an asynchronous function that captures nothing.
inline void FireAndForget(Detached (*function)()) { function(); }

// As `Wait::Polled` and `Wait::Prompt` do.
enum class Looking : int32_t { EachFrame, Promptly };

// A task that has no work but to look, until `look` ends it or throws. `look` belongs to those who
// hold the task and goes with the last of them, so it never outlives the routine that awaits it.
template <class T>
Task<T> Watch(Looking when, std::function<void(const TaskSource<T>&)> look) {
  const auto held = std::make_shared<decltype(look)>(std::move(look));
  const TaskSource<T> source;
  const auto isOver = [source, weak = std::weak_ptr(held)] {
    const auto look = weak.lock();
    if (!look) return true;
    try {
      (*look)(source);
      if (!source.GetTask().IsDone()) return false;
    } catch (...) {
      source.Fail(std::current_exception());
    }
    *look = nullptr;
    return true;
  };
  [](Wait wait) -> Detached {
    co_await wait;
  }(when == Looking::Promptly ? Wait::Prompt(isOver) : Wait::Polled(isOver));
  return source.GetTask(held);
}

// Counts game time from the next frame on. Throws when the length is negative.
Task<> Delay(Duration length);
Task<> Delay(int32_t milliseconds);
Task<> DelayFrames(int32_t count);

// The condition is not asked again once nobody holds the task, or a join of it.
Task<> WaitUntil(std::function<bool()> condition);
Task<> WaitWhile(std::function<bool()> condition);

// Gives the field's new value. Canceled when the object is destroyed first.
template <class T>
Task<T> WaitForChange(Ref<SceneObject> object, T SceneObject::*field) {
  const T first = (*object).*field;
  co_await Wait::Polled([&] { return !object || (*object).*field != first; });
  if (!object) throw TaskCanceled();
  co_return (*object).*field;
}

template <class T>
Task<T> ToTask(const Operation<T>& operation) {
  return operation;
}

template <class T>
Task<T> ToTask(std::future<T> future) {
  co_await Wait::Polled(
      [&] { return future.wait_for(Duration::zero()) != std::future_status::timeout; });
  co_return future.get();
}

Task<> ToTask(std::shared_ptr<FrameIterator> iterator);

// Ends when all have ended, with the error of the first in the list that has one.
Task<> JoinAll(std::vector<Task<>> tasks);

template <class First, class Second>
Task<std::pair<First, Second>> JoinAll(Task<First> first, Task<Second> second) {
  return Watch<std::pair<First, Second>>(Looking::Promptly, [first, second](const auto& source) {
    if (first.IsDone() && second.IsDone()) source.Succeed({first.Result(), second.Result()});
  });
}

// Gives the position of the first task to end, or raises its error. The others are then dropped,
// which stops no work.
Task<int32_t> JoinAny(std::vector<Task<>> tasks);

// Runs `work(stop)` on a pool thread; the task ends on the main thread. The work outlives a scene
// switch, so it must own what it uses and never point into a component or a routine.
template <class Work>
auto RunStoppable(Work work, std::stop_source cancel = {}) {
  using T = std::invoke_result_t<Work&, const std::stop_token&>;
  using Value = typename Task<T>::Value;
  const TaskSource<T> source;
  auto job = [source, work = std::move(work)](const std::stop_token& stop) {
    std::function<void()> finish;
    try {
      Value value{};
      if constexpr (std::is_void_v<T>) {
        work(stop);
      } else {
        value = work(stop);
      }
      finish = [source, value = std::move(value)]() mutable { source.Succeed(std::move(value)); };
    } catch (...) {
      finish = [source, error = std::current_exception()] { source.Fail(error); };
    }
    Engine::Current().Post(std::move(finish));
  };
  try {
    Engine::Current().pool.Run(std::move(job), std::move(cancel));
  } catch (const std::system_error&) {
    source.Fail(std::current_exception());
  }
  return source.GetTask();
}

// The same for `work()` that never waits long.
template <class Work>
auto RunOnPool(Work work) {
  return RunStoppable([work = std::move(work)](const std::stop_token&) { return work(); });
}

// Calls `continuation(task)` on the main thread once the task has ended, however it did. Any thread
// may call this.
template <class T, class Continuation>
void ContinueOnMainThread(Task<T> task, Continuation continuation) {
  Engine::Current().Post([task = std::move(task), continuation = std::move(continuation)] {
    [](Task<T> awaited, Continuation then) -> Detached {
      co_await awaited.Ended();
      then(awaited);
    }(task, continuation);
  });
}
