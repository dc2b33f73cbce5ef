#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// Blocks a background thread for a while. False when the token was stopped.
bool Pause(std::chrono::nanoseconds length, const std::stop_token& stop);

// Threads for work that blocks. The pool grows whenever all its threads are busy, up to 64 or as
// many as the system grants. Beyond that a job waits its turn, so 64 silent requests do hold up a
// read from the disk. Any thread may hand in a job.
class ThreadPool {
 public:
  using Job = std::function<void(const std::stop_token&)>;

  ~ThreadPool() { Stop(); }

  // A job that waits must end soon after its token is stopped, by `cancel` or by the pool. Throws
  // when the system grants no thread at all.
  void Run(Job job, std::stop_source cancel = {});

  // How many jobs it has accepted so far.
  size_t JobCount() const { return jobCount; }

  // Stops all jobs and joins the threads. Jobs that have not begun are dropped.
  void Stop();

 private:
  void Work();

  std::stop_source stopping;
  std::mutex mutex;
  std::condition_variable_any jobAdded;
  std::deque<std::pair<Job, std::stop_source>> jobs;
  std::vector<std::jthread> threads;
  size_t busyThreads = 0;
  std::atomic<size_t> jobCount = 0;
};
