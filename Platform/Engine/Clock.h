#pragma once

#include <chrono>

using Duration = std::chrono::nanoseconds;

// The source of all time: frames, delays and network time-outs. Read from any thread.
class Clock {
 public:
  virtual ~Clock() = default;
  // Real time since the process started.
  virtual Duration Now() const = 0;
};

inline float ToSeconds(Duration duration) { return std::chrono::duration<float>(duration).count(); }
