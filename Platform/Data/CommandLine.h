#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

inline constexpr int badUsageStatus = 2;

// Parses the command line and gives the status that `run` returns. Bad usage ends the program with
// `badUsageStatus`, and an error in `run` with `errorStatus`.
template <class Run>
int RunCommand(CLI::App& command, int argc, char** argv, int errorStatus, Run run) {
  try {
    command.parse(argc, argv);
    return run();
  } catch (const CLI::ParseError& error) {
    return command.exit(error) == 0 ? 0 : badUsageStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", command.get_name().c_str(), error.what());
    return errorStatus;
  }
}
