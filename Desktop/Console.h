#pragma once

#include <string>

#include "Platform/Engine/HostLog.h"

// Standard output and standard error. Every line is written whole and at once, from any thread.
namespace Console {

bool IsTerminal();

// From now on a line is dropped if nobody is reading. Safe in a signal handler.
void StopWaitingForReader();

// Plain lines go to standard output, warnings and errors to standard error. Colour tags become
// colours on a terminal and are left out elsewhere.
void WriteLog(const LogLine& line);

void WriteLine(const std::string& text);

// For a terminal: takes the place of the previous status, unless a line has been written since.
void WriteStatus(const std::string& text);
// Leaves the last status standing.
void KeepStatus();

}  // namespace Console
