#pragma once

#include "app/CommandLine.h"

// The capture command of the command line: takes one picture as the line says and writes
// it to the output file with the program's own writers, with no main window shown, no
// instance lock and nothing sent to a running instance. The delay ends right before the
// shot: after the pick for a picked window, before the window in front is looked up.
// Prints nothing on success and returns 0; on failure prints what went wrong to the
// standard error output, leaves no file behind and returns 1.
int RunCaptureCommand(const CommandLine& line, char* programPath);
