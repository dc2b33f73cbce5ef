// Preloaded into the launcher by the benchmark. The host sleeps after each frame, so the time from
// one sleep of the main thread to the next is a frame's work. (A frame that overruns has no sleep
// after it and is counted together with the next, which only makes the figure worse.) Appends a
// line "start work" for each, in seconds on the monotonic clock, to the file that FRAME_TIMES
// names.

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int nanosleep(const timespec* length, timespec* left) {
  static const auto sleep = reinterpret_cast<decltype(&nanosleep)>(dlsym(RTLD_NEXT, "nanosleep"));
  if (gettid() != getpid()) return sleep(length, left);

  static const char* const path = std::getenv("FRAME_TIMES");
  static std::FILE* const file = path ? std::fopen(path, "a") : nullptr;
  static double frameStart = 0;
  if (file && frameStart > 0) std::fprintf(file, "%f %f\n", frameStart, Now() - frameStart);
  const int result = sleep(length, left);
  frameStart = Now();
  return result;
}
