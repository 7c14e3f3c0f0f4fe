#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// What the program was asked to do by its arguments (the program's name not included).
//
// Without any of the capture options the program starts its main window, and the
// arguments keep the meaning they always had: the first one "minimized" starts it hidden,
// any other is ignored. With them it is a command for scripts and key bindings:
//   --capture screen|window|active --output FILE [--delay MS]
// which captures and writes the file without the main window;
//   --capture screen|window|active
// without --output hands the capture to the running instance, as its hotkey would, or
// starts the program and then captures (the command of a desktop's key binding);
// --help and --version print
// their text. Options take their value as the next argument or after "="; --help and
// --version take none. Among options, every argument that is not one of them, or not
// well formed, is an error, wherever it stands.
struct CommandLine {
    enum class Mode { RunProgram, Capture, HandOverCapture, ShowHelp, ShowVersion, UsageError };
    enum class CaptureKind { Screen, Window, Active };
    enum class FileFormat { Png, Jpeg, Bmp };

    Mode mode = Mode::RunProgram;
    bool startMinimized = false;  // RunProgram
    CaptureKind capture = CaptureKind::Screen;
    std::string outputPath;
    FileFormat format = FileFormat::Png;  // from the output file's extension
    std::chrono::milliseconds delay{0};
    std::string error;  // UsageError: what is wrong, for the user
};

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The text of --help.
std::string UsageText();
