/*
 * Runs a `SampleServer` until SIGINT or SIGTERM arrives. The main thread only waits, while the
 * server's own threads answer requests.
 */
#include <csignal>

#include "Platform/Data/CommandLine.h"
#include "Platform/Data/Text.h"
#include "Tools/SampleServer.h"

int main(int argc, char** argv) {
  std::string content;
  std::string state;
  CLI::App command("An API and content server on loopback, for trying the launcher.",
                   "launcher-server");
  command.add_option("--content", content, "The folder that launcher-pack publishes into")
      ->type_name("DIR")
      ->required()
      ->check(CLI::ExistingDirectory);
  command.add_option("--state", state, "Where to write the certificate and settings.json")
      ->type_name("DIR")
      ->required();

  return RunCommand(command, argc, argv, EXIT_FAILURE, [&] {
    // Blocked before the server starts its threads, so that only `sigwait` gets them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const SampleServer server(content, state);
    fmt::print("Serving at {}\n", server.Url());
    // Output to a pipe is buffered, and the wait below would hold the URL back from a reader.
    std::fflush(stdout);
    int received = 0;
    // Gives 0 on success, which becomes the command's result; `server` is stopped by its
    // destructor on the way out.
    return sigwait(&stopSignals, &received);
  });
}
