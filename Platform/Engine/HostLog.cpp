/*
 * Sends log lines from any thread to one process-wide sink, which hands each to the host's output
 * and keeps the latest for later reading. One lock covers both, so they see the lines in the same
 * order.
 */
#include "Platform/Engine/HostLog.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "Platform/Data/Text.h"

namespace {

constexpr size_t linesKept = 40;

struct Sink {
  // Atomic because `Write` reads it before taking the lock.
  std::atomic<bool> enabled = true;
  std::mutex mutex;
  std::function<void(const LogLine&)> output;
  std::deque<LogLine> latest;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

void Write(LogLine line) {
  Sink& sink = TheSink();
  if (!sink.enabled) return;
  const std::lock_guard lock(sink.mutex);
  // Runs under the lock, so the output must not log, replace itself or ask for the latest lines:
  // the mutex is not recursive.
  if (sink.output) sink.output(line);
  if (sink.latest.size() == linesKept) sink.latest.pop_front();
  sink.latest.push_back(std::move(line));
}

}  // namespace

void HostLog::Info(std::string text) { Write({LogChannel::Plain, std::move(text), {}}); }

void HostLog::Warning(std::string text) { Write({LogChannel::Warning, std::move(text), {}}); }

void HostLog::Error(std::string text) { Write({LogChannel::Error, std::move(text), {}}); }

void HostLog::Formatted(Ref<SceneObject> context, std::string_view format,
                        std::string_view argument) {
  // The placeholder is filled before `Write` checks whether logging is enabled, so a malformed
  // format throws either way.
  Write({LogChannel::Plain, FillPlaceholder(format, argument), std::move(context)});
}

void HostLog::SetEnabled(bool enabled) { TheSink().enabled = enabled; }

void HostLog::SetOutput(std::function<void(const LogLine&)> output) {
  const std::lock_guard lock(TheSink().mutex);
  TheSink().output.swap(output);  // the old one goes after the lock
}

std::vector<LogLine> HostLog::Latest() {
  const std::lock_guard lock(TheSink().mutex);
  return {TheSink().latest.begin(), TheSink().latest.end()};
}
