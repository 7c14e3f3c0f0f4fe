#pragma once

#include "app/CommandLine.h"

#include <optional>

// The capture command for the screen and for the window in front, taken and written
// without the toolkit, on a desktop the program reaches directly (X11). Ends the process
// with code 0 once the file is in place; returns 1 after printing why it failed; returns
// nothing, having done nothing, where the desktop needs the toolkit's back ends.
std::optional<int> RunDirectCapture(const CommandLine& line);
