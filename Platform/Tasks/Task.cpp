#include "Platform/Tasks/Task.h"

#include "Platform/Engine/HostLog.h"

std::vector<std::exception_ptr> Flatten(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ErrorGroup& group) {
    std::vector<std::exception_ptr> all;
    for (const auto& member : group.errors) {
      for (const auto& leaf : Flatten(member)) all.push_back(leaf);
    }
    return all;
  } catch (...) {
    return {error};
  }
}

bool IsCancellation(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TaskCanceled&) {
    return true;
  } catch (...) {
    return false;
  }
}

void Detached::promise_type::unhandled_exception() const {
  HostLog::Error(FullTextOf(std::current_exception()));
}
