#pragma once

#include "app/CommandLine.h"

// The capture command of the command line: takes one picture as the line says and writes
// it to the output file with the program's own writers, with no main window, no instance
// lock and nothing sent to a running instance. Prints nothing on success and returns 0;
// on failure prints what went wrong to the standard error output, leaves no file behind
// and returns 1.
int RunCaptureCommand(const CommandLine& line, int argc, char** argv);
