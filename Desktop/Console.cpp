#include "Desktop/Console.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <utility>

#include "Platform/Data/Text.h"
#include "Platform/Ui/Color.h"

namespace {

std::mutex mutex;
bool statusIsLast = false;
std::atomic<bool> waitsForReader = true;

bool AwaitRoom(int descriptor) {
  constexpr int sliceMilliseconds = 50;
  pollfd output{.fd = descriptor, .events = POLLOUT, .revents = 0};
  while (poll(&output, 1, waitsForReader ? sliceMilliseconds : 0) <= 0) {
    if (!waitsForReader) return false;
  }
  return true;
}

void Write(int descriptor, std::string_view text, bool isStatus = false) {
  const std::lock_guard lock(mutex);
  const bool replaces = std::exchange(statusIsLast, isStatus) && isStatus;
  const std::string line = Format("{}{}\n", replaces ? "\x1b[A\x1b[2K" : "", text);
  for (std::string_view rest = line; !rest.empty() && AwaitRoom(descriptor);) {
    const ssize_t count = write(descriptor, rest.data(), std::min<size_t>(rest.size(), PIPE_BUF));
    if (count < 0 && errno != EINTR && errno != EAGAIN) return;  // the reader has gone
    if (count > 0) rest.remove_prefix(count);
  }
}

}  // namespace

bool Console::IsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO);
  return terminal;
}

void Console::StopWaitingForReader() { waitsForReader = false; }

void Console::WriteLog(const LogLine& line) {
  const int descriptor = line.channel == LogChannel::Plain ? STDOUT_FILENO : STDERR_FILENO;
  const bool colors = isatty(descriptor);
  std::string text;
  if (line.channel == LogChannel::Warning) text = "warning: ";
  if (line.channel == LogChannel::Error) text = "error: ";
  for (const auto& [run, color] : Colorize(line)) {
    text += colors && color
                ? Format("\x1b[38;2;{};{};{}m{}\x1b[0m", color->red, color->green, color->blue, run)
                : run;
  }
  Write(descriptor, text);
}

void Console::WriteLine(const std::string& text) {
  Write(STDOUT_FILENO, BlankControlCharacters(text));
}

// With wrapping off, a status stays one row high however narrow the terminal.
void Console::WriteStatus(const std::string& text) {
  Write(STDOUT_FILENO, "\x1b[?7l" + BlankControlCharacters(text) + "\x1b[?7h", true);
}

void Console::KeepStatus() {
  const std::lock_guard lock(mutex);
  statusIsLast = false;
}
