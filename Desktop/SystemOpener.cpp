#include "Desktop/SystemOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <system_error>
#include <vector>

#include "Platform/Net/Uri.h"

void OpenWithSystem(const std::string& url) {
  static std::vector<pid_t> earlier;
  std::erase_if(earlier, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });

  // An absolute address begins with a letter, so it cannot pass for an option.
  std::string address = Uri::Parse(url).Text();
  std::string opener = "xdg-open";
  const std::array<char*, 3> arguments{opener.data(), address.data(), nullptr};

  // What it opens may outlive us, and gets neither our input nor our sockets.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  pid_t child = 0;
  const int error =
      posix_spawnp(&child, opener.c_str(), &files, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw std::system_error(error, std::generic_category(), opener);
  earlier.push_back(child);
}
