#include "app/CommandLine.h"

namespace {
std::vector<std::string>& KeptCommandLine() {
    static std::vector<std::string> commandLine;
    return commandLine;
}
}  // namespace

void KeepCommandLine(int argc, const char* const* argv) {
    KeptCommandLine().assign(argv, argv + argc);
}

const std::vector<std::string>& CommandLine() { return KeptCommandLine(); }

bool StartedMinimized(const std::vector<std::string>& commandLine) {
    return commandLine.size() > 1 && commandLine[1] == "minimized";
}

bool StartedMinimized() { return StartedMinimized(CommandLine()); }
