#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// How long a test waits for anything before it gives up. No passing test comes near it.
inline constexpr std::chrono::seconds patience{45};

// A child process whose standard output and error are read as one stream. It is ended with this
// object. Waiting in vain throws, with the output so far.
class Process {
 public:
  // `environment` holds "NAME=value" to set and "NAME" to unset.
  explicit Process(std::vector<std::string> command,
                   const std::vector<std::string>& environment = {});
  Process(const Process&) = delete;
  ~Process();

  pid_t Id() const { return id; }
  const std::string& Output() const { return output; }

  // The next whole line that holds `text`.
  std::string AwaitLine(const std::string& text);
  void Send(const std::string& text) const;
  void Signal(int signal) const;
  // Ends the input and gives the exit status, or 128 plus the signal that ended the process.
  int Finish();

 private:
  // False at the end of the output.
  bool ReadMore(std::chrono::steady_clock::time_point deadline);

  pid_t id = 0;
  int input = -1;
  int stream = -1;
  std::string output;
  size_t searched = 0;
  std::optional<int> status;
};
