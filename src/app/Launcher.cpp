#include "app/Launcher.h"

#include "app/CaptureCommandOutput.h"
#include "app/CommandLine.h"
#include "app/DirectCapture.h"
#include "platform/ModuleDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Replaces the process with the window program, with the same arguments; returns only
// when it cannot be started.
int RunWindowProgram(char** argv) {
    const std::string path = ModuleDirectory() + "/" PMDS_WINDOW_PROGRAM;
    execv(path.c_str(), argv);
    const std::string why = "cannot start " + path + ": " + std::strerror(errno);
    return ReportFailure(why.c_str());
}

}  // namespace

int RunLauncher(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (line.mode) {
        case CommandLine::Mode::ShowHelp:
        case CommandLine::Mode::ShowVersion:
        case CommandLine::Mode::UsageError:
            return PrintTextAnswer(line);
        case CommandLine::Mode::Capture:
            if (line.capture == CommandLine::CaptureKind::Window) break;
            if (const std::optional<int> code = RunDirectCapture(line)) return *code;
            break;
        case CommandLine::Mode::HandOverCapture:  // the running window takes it, or a new one
        case CommandLine::Mode::RunProgram:
            break;
    }
    return RunWindowProgram(argv);
}
