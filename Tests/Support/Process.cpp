/*
 * Starts a child process with pipes on its standard streams and collects what it prints. AwaitLine
 * and Finish both read through ReadMore, which appends to one buffer and enforces the deadline.
 * Once Finish has stored the exit status, the process id is no longer used, since the system may
 * give it to another process.
 */
#include "Tests/Support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

using std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  // The extra element stays null and ends the list, as posix_spawnp requires. The pointers lead
  // into `texts`, which must outlive them unchanged.
  std::vector<char*> pointers(texts.size() + 1);
  for (size_t i = 0; i < texts.size(); ++i) pointers[i] = texts[i].data();
  return pointers;
}

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> all;
  for (char** variable = environ; *variable; ++variable) all.emplace_back(*variable);
  for (const std::string& change : changes) {
    // "LC_ALL=C" drops the old LC_ALL and adds the new one. "LC_ALL" alone has no '=', so `name`
    // equals `change` and the variable is only dropped.
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(all,
                  [&](const std::string& variable) { return variable.starts_with(name + "="); });
    if (change != name) all.push_back(change);
  }
  return all;
}

}  // namespace

Process::Process(std::vector<std::string> command, const std::vector<std::string>& environment) {
  // Writing to a child that has ended then fails with an error and does not kill the test process.
  std::signal(SIGPIPE, SIG_IGN);
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe");
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files, out[1], STDERR_FILENO);
  // The child keeps only its three standard streams. An inherited pipe end could hide the end of
  // input or output from the other side.
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  std::vector<std::string> variables = ChangedEnvironment(environment);
  const int error = posix_spawnp(&id, command[0].c_str(), &files, nullptr, Pointers(command).data(),
                                 Pointers(variables).data());
  posix_spawn_file_actions_destroy(&files);
  // The parent gives up the child's ends. While it held out[1] open, reading the output would
  // never reach its end.
  close(in[0]);
  close(out[1]);
  input = in[1];
  stream = out[0];
  if (error != 0) throw std::runtime_error("cannot start " + command[0]);
}

Process::~Process() {
  // No status means that the child has not been reaped, so it is killed and waited for, leaving no
  // zombie.
  if (!status) {
    Signal(SIGKILL);
    waitpid(id, nullptr, 0);
  }
  if (input >= 0) close(input);
  close(stream);
}

// `searched` marks the first line not yet examined, and an unfinished line waits for its newline.
// Lines passed over are not looked at again, so successive calls must follow the order of the
// output.
std::string Process::AwaitLine(const std::string& text) {
  const auto deadline = steady_clock::now() + patience;
  do {
    for (size_t end = 0; (end = output.find('\n', searched)) != std::string::npos;) {
      std::string line = output.substr(searched, end - searched);
      searched = end + 1;
      if (line.find(text) != std::string::npos) return line;
    }
  } while (ReadMore(deadline));
  throw std::runtime_error("the process ended without \"" + text + "\":\n" + output);
}

void Process::Send(const std::string& text) const {
  std::ignore = write(input, text.data(), text.size());
}

void Process::Signal(int signal) const {
  if (!status) kill(id, signal);
}

int Process::Finish() {
  if (status) return *status;
  // The end of input comes first, for a child that reads until then. The output is drained before
  // waitpid, because a child blocked on a full pipe would never exit.
  close(std::exchange(input, -1));
  for (const auto deadline = steady_clock::now() + patience; ReadMore(deadline);) {
  }
  int raw = 0;
  waitpid(id, &raw, 0);
  // A child ended by SIGKILL, signal 9, gives 137.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return *status;
}

bool Process::ReadMore(steady_clock::time_point deadline) {
  // Rounding up keeps a remainder of 0.3 ms from becoming 0, which would make poll time out too
  // early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
  pollfd readable{.fd = stream, .events = POLLIN, .revents = 0};
  if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) == 0) {
    throw std::runtime_error("the process keeps us waiting:\n" + output);
  }
  std::array<char, 4096> buffer{};
  const ssize_t count = read(stream, buffer.data(), buffer.size());
  if (count > 0) output.append(buffer.data(), count);
  return count > 0;
}
