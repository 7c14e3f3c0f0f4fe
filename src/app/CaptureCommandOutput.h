#pragma once

#include "app/CommandLine.h"
#include "platform/CaptureResult.h"

#include <stdexcept>

// What the capture command does with its shot, whichever way it was taken: the picture,
// the file, the message of a failure and the end of the process.

// A failure of the capture command, in words for the user.
class CommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture of a capture that succeeded; throws CommandFailure for one that did not.
Bitmap32 PictureOf(CaptureResult result);

// Writes the picture to the output file, in the format of its extension; throws
// SaveError.
void WritePicture(const Bitmap32& picture, const CommandLine& line);

// Prints the failure as the program's message on the standard error output and returns
// the command's exit code for it, 1.
int ReportFailure(const char* message);

// Ends the process with the code as soon as the file is in place: the system frees the
// picture, the connection and the toolkit faster than their own teardown would.
[[noreturn]] void EndProcess(int code);
