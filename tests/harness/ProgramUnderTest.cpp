/*
 * Gives a test its own folder and starts the built program with a display and runtime folder
 * chosen by the caller. Settings that come from the environment are checked when used, and a
 * missing one throws.
 */
#include "ProgramUnderTest.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

PrivateFolder::PrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pmds-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string's own buffer is passed and holds
    // the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ProgramPath() {
    const char* path = std::getenv("PMDS_EXECUTABLE");
    if (!path) throw std::runtime_error("PMDS_EXECUTABLE is not set; run the tests through ctest");
    return path;
}

ChildProcess StartProgram(const std::string& display, const std::string& runtimeFolder,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment) {
    std::vector<std::string> argv = {ProgramPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtimeFolder,
                           "QT_QPA_PLATFORM=xcb"};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return ChildProcess(argv, options);
}
