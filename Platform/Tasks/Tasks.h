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

// Counts game time from the next frame on. Throws when the length is negative.
Task<> Delay(Duration length);
Task<> Delay(int32_t milliseconds);
Task<> DelayFrames(int32_t count);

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

// Ends when all have succeeded, or with the error of the first in the list that has not.
Task<> JoinAll(std::vector<Task<>> tasks);

template <class First, class Second>
Task<std::pair<First, Second>> JoinAll(Task<First> first, Task<Second> second) {
  First firstResult = co_await first;
  co_return {std::move(firstResult), co_await second};
}

// Gives the position of the first task to end, or raises its error. The others run on.
Task<int32_t> JoinAny(std::vector<Task<>> tasks);

// Runs `work(stop)` on a pool thread; the task ends on the main thread.
template <class Work>
auto RunStoppable(Work work, std::stop_source cancel = {}) {
  using T = std::invoke_result_t<Work&, const std::stop_token&>;
  using Value = typename Task<T>::Value;
  const TaskSource<T> source;
  Engine::Current().pool.Run(
      [source, work = std::move(work)](const std::stop_token& stop) {
        std::function<void()> finish;
        try {
          Value value{};
          if constexpr (std::is_void_v<T>) {
            work(stop);
          } else {
            value = work(stop);
          }
          finish = [source, value = std::move(value)]() mutable {
            source.Succeed(std::move(value));
          };
        } catch (...) {
          finish = [source, error = std::current_exception()] { source.Fail(error); };
        }
        Engine::Current().Post(std::move(finish));
      },
      std::move(cancel));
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
