#pragma once

#include <string>
#include <vector>

// The program's command line: the program's name, then its arguments, as the
// program was started and before the toolkit took its own options out of it.
void KeepCommandLine(int argc, const char* const* argv);
const std::vector<std::string>& CommandLine();

// The start switch: the first argument "minimized", exactly that word and case,
// starts the program hidden in the notification area. No other argument has a meaning.
bool StartedMinimized(const std::vector<std::string>& commandLine);
bool StartedMinimized();
