#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/Errors.h"
#include "Platform/Engine/Ref.h"

class SceneObject;

enum class LogChannel : int32_t { Plain, Warning, Error };

struct LogLine {
  LogChannel channel;
  std::string text;  // may hold <color=#RRGGBB> tags
  Ref<SceneObject> context;
};

// The process-wide log sink. Any thread may use it; lines reach the output one at a time.
namespace HostLog {

void Info(std::string text);
void Warning(std::string text);
void Error(std::string text);
// A plain line: `format` with `argument` in place of {0}.
void Formatted(Ref<SceneObject> context, std::string_view format, std::string_view argument);

// While the log is off, every line is dropped. It starts on.
void SetEnabled(bool enabled);
// The output must not log.
void SetOutput(std::function<void(const LogLine&)> output);
// The last few dozen lines, oldest first.
std::vector<LogLine> Latest();

}  // namespace HostLog

// Runs one step of foreign code. Its failure ends that step alone, on the error channel.
template <class Step>
void RunGuarded(Step&& step) {
  try {
    step();
  } catch (...) {
    HostLog::Error(FullTextOf(std::current_exception()));
  }
}
