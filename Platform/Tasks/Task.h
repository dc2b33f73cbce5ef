#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/Data/Errors.h"
#include "Platform/Engine/Scheduler.h"

enum class TaskStatus : int32_t { Pending, Succeeded, Failed, Canceled };

// The error that ends a task as canceled.
struct TaskCanceled : std::runtime_error {
  TaskCanceled() : std::runtime_error("the task was canceled") {}
};

// Several errors as one. Groups may nest.
struct ErrorGroup : std::runtime_error {
  explicit ErrorGroup(std::vector<std::exception_ptr> errors)
      : std::runtime_error("several errors occurred"), errors(std::move(errors)) {}

  std::vector<std::exception_ptr> errors;
};

// The errors within a group, however nested, or else the error itself.
std::vector<std::exception_ptr> Flatten(const std::exception_ptr& error);
bool IsCancellation(const std::exception_ptr& error);

template <class T>
class TaskSource;
template <class T>
struct TaskPromise;

// The outcome of work that is under way; copies share it. As a coroutine's return type, it starts
// the coroutine at once. Dropping a task does not stop the work, whose failure then goes unseen;
// only the waits and joins of Tasks.h end with their last holder. Awaiting a task gives its result
// or raises its error. Any thread may hold a task, but only the main thread may look into it.
template <class T = void>
class Task {
 public:
  using promise_type = TaskPromise<T>;
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  TaskStatus Status() const {
    if (state->error)
      return IsCancellation(state->error) ? TaskStatus::Canceled : TaskStatus::Failed;
    return state->value ? TaskStatus::Succeeded : TaskStatus::Pending;
  }
  bool IsDone() const { return state->value || state->error; }
  bool Succeeded() const { return state->value.has_value(); }
  // Null unless the task failed or was canceled.
  std::exception_ptr Failure() const { return state->error; }

  // Raises the task's error, if it has one.
  const Value& Result() const {
    if (state->error) std::rethrow_exception(state->error);
    if (!state->value) throw std::logic_error("the task has not ended");
    return *state->value;
  }

  // Waits for the end, whatever it is.
  Wait Ended() const {
    return Wait::Prompt([task = *this] { return task.IsDone(); });
  }

  auto operator co_await() const {
    struct Awaiter : Wait {
      T await_resume() const { return static_cast<T>(task.Result()); }
      Task task;
    };
    return Awaiter{Ended(), *this};
  }

 private:
  friend class TaskSource<T>;

  struct State {
    std::optional<Value> value;
    std::exception_ptr error;
  };

  Task() = default;

  std::shared_ptr<State> state = std::make_shared<State>();
  std::shared_ptr<const void> held;
};

// The side of a task that ends it, on the main thread. The first ending counts.
template <class T = void>
class TaskSource {
 public:
  TaskSource() {}  // NOLINT(modernize-use-equals-default): must not be an aggregate

  // The task and its copies keep `held` alive; this source does not.
  Task<T> GetTask(std::shared_ptr<const void> held = {}) const {
    Task<T> holder = task;
    holder.held = std::move(held);
    return holder;
  }

  void Succeed(typename Task<T>::Value value = {}) const {
    if (!task.IsDone()) task.state->value = std::move(value);
  }
  void Fail(const std::exception_ptr& error) const {
    if (!task.IsDone()) task.state->error = error;
  }

  // Ends the task with whatever `work` returns or throws.
  template <class Work>
  void CompleteWith(Work&& work) const {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        Succeed();
      } else {
        Succeed(work());
      }
    } catch (...) {
      Fail(std::current_exception());
    }
  }

 private:
  Task<T> task;
};

// A task that reports failure by its status: awaiting it raises nothing.
template <class T = void>
class Operation : public Task<T> {
 public:
  Operation(Task<T> task) : Task<T>(std::move(task)) {}

  std::string Error() const { return this->Failure() ? MessageOf(this->Failure()) : ""; }
  Wait operator co_await() const { return this->Ended(); }
};

// The base of the promises whose coroutines start at once.
struct EagerCoroutine : Coroutine {
  using Coroutine::Coroutine;
  std::suspend_never initial_suspend() {
    Enlist();
    return {};
  }
};

template <class T>
struct TaskPromiseBase : EagerCoroutine {
  using EagerCoroutine::EagerCoroutine;
  Task<T> get_return_object() const { return source.GetTask(); }
  void unhandled_exception() const { source.Fail(std::current_exception()); }

  TaskSource<T> source;
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  using TaskPromiseBase<T>::TaskPromiseBase;
  void return_value(T value) const { this->source.Succeed(std::move(value)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  using TaskPromiseBase::TaskPromiseBase;
  void return_void() const { source.Succeed(); }
};

// The return type of a coroutine that starts at once and that nobody can await. Its failure goes
// to the log's error channel.
struct Detached {
  struct promise_type : EagerCoroutine {
    using EagerCoroutine::EagerCoroutine;
    Detached get_return_object() const { return {}; }
    void return_void() const {}
    void unhandled_exception() const;
  };
};
