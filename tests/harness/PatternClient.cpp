/*
 * Starts the pattern window program as a child with its output sent to a temporary file, then
 * polls that file until the line "ready WINDOW-ID" appears. The constructor returns only once the
 * id is known, and throws otherwise.
 */
#include "PatternClient.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

std::string PatternWindowProgram() {
    const char* path = std::getenv("PMDS_PATTERN_WINDOW");
    if (!path) throw std::runtime_error("PMDS_PATTERN_WINDOW is not set");
    return path;
}

// mkstemp creates the file as well as choosing its name, so the name is taken at once. Only the
// path is needed here, so the descriptor is closed.
std::string FreshOutputPath() {
    char path[] = "/tmp/pmds-pattern-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("no temporary file");
    close(fd);
    return path;
}

}  // namespace

PatternClient::PatternClient(const std::string& display, const Rect& rect, bool exitOnFocus)
    : outputPath_(FreshOutputPath()) {
    std::vector<std::string> argv = {PatternWindowProgram(), std::to_string(rect.Left),
                                     std::to_string(rect.Top), std::to_string(rect.Width()),
                                     std::to_string(rect.Height())};
    if (exitOnFocus) argv.push_back("--exit-on-focus");
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + display};
    options.stdoutPath = outputPath_;
    process_ = ChildProcess(argv, options);
    const bool ready = WaitUntil(
        [&] {
            // Each poll reopens the file and reads from its start; a missing word or number just
            // means another try.
            std::ifstream in(outputPath_);
            std::string word;
            return in >> word >> window_ && word == "ready";
        },
        10s);
    std::remove(outputPath_.c_str());
    if (!ready) throw std::runtime_error("the pattern window did not show");
}
