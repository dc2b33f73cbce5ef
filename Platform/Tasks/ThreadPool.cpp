#include "Platform/Tasks/ThreadPool.h"

#include <system_error>
#include <utility>

#include "Platform/Engine/HostLog.h"

namespace {

constexpr size_t maxThreads = 64;

}  // namespace

bool Pause(std::chrono::nanoseconds length, const std::stop_token& stop) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any().wait_for(lock, stop, length, [] { return false; });
  return !stop.stop_requested();
}

void ThreadPool::Run(Job job, std::stop_source cancel) {
  const std::lock_guard lock(mutex);
  if (stopping.stop_requested()) return;
  if (busyThreads + jobs.size() >= threads.size() && threads.size() < maxThreads) {
    try {
      threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      if (threads.empty()) throw;
    }
  }
  jobs.emplace_back(std::move(job), std::move(cancel));
  ++jobCount;
  jobAdded.notify_one();
}

void ThreadPool::Stop() {
  stopping.request_stop();
  std::unique_lock lock(mutex);
  const auto dropped = std::exchange(jobs, {});
  const auto joined = std::exchange(threads, {});
  lock.unlock();
}

void ThreadPool::Work() {
  std::unique_lock lock(mutex);
  while (jobAdded.wait(lock, stopping.get_token(), [this] { return !jobs.empty(); })) {
    ++busyThreads;
    {
      auto next = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      const std::stop_callback passOn(stopping.get_token(), [&] { next.second.request_stop(); });
      RunGuarded([&] { next.first(next.second.get_token()); });
    }
    lock.lock();
    --busyThreads;
  }
}
