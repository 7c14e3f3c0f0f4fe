/*
 * Runs a helper process against the given display and keeps its standard output in a temporary
 * file, which Log() reads afresh on each call. Construction returns once that log begins with the
 * ready line.
 */
#include "ClipboardManager.h"

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

ClipboardManager::ClipboardManager(const std::string& display) {
    char path[] = "/tmp/pmds-clipboard-manager-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("no temporary file");
    // Only the unique name is needed, since the child process takes the log by path.
    close(fd);
    logPath_ = path;
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + display};
    options.stdoutPath = logPath_;
    // Debian's python3-xlib belongs to the system's interpreter.
    process_ = ChildProcess({"/usr/bin/python3", PMDS_CLIPBOARD_MANAGER}, options);
    if (!WaitUntil([&] { return Log().starts_with("ready\n"); }, 10s))
        throw std::runtime_error("the clipboard manager did not start");
}

ClipboardManager::~ClipboardManager() {
    process_.Stop();
    std::remove(logPath_.c_str());
}

std::string ClipboardManager::Log() const {
    std::ifstream in(logPath_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
