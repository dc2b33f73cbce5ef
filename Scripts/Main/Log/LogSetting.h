#pragma once

#include <atomic>
#include <cstdint>

namespace Main {

// `NoLog` is a setting only: no message carries it.
enum class LogLevel : int32_t { Debug, Info, Warn, Green, Error, NoLog };

struct LogSetting {
  // Lines below this level are dropped. Atomic, since services log from their own threads.
  static std::atomic<Main::LogLevel> LogLevel;
  static bool IsOpenReporter;
};

}  // namespace Main
