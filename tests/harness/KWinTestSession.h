#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <string>
#include <vector>

// A headless KWin of its own for one test program: kwin_wayland on a virtual output with
// XWayland and a private session bus, in a fresh runtime folder that also holds the
// session's config, data and cache folders. Run as an unprivileged test user when the
// tests run as root, as in CI. Started and stopped by process id.
class KWinTestSession {
public:
    struct Options {
        int width = 1280;
        int height = 800;
        // Folders put before /usr/share in XDG_DATA_DIRS, where KWin finds desktop files.
        std::vector<std::string> dataFolders;
        // The session's kwinrc, such as "[Windows]\nPlacement=ZeroCornered\n".
        std::string kwinConfig;
    };

    explicit KWinTestSession(const Options& options);
    ~KWinTestSession();
    KWinTestSession(const KWinTestSession&) = delete;
    KWinTestSession& operator=(const KWinTestSession&) = delete;

    // Whether the session came up; why not, in Failure().
    bool Up() const { return failure_.empty(); }
    const std::string& Failure() const { return failure_; }

    // A folder inside the session that the test user may write, and the test may read.
    const std::string& Folder() const { return runtime_; }

    // The command's argument vector as it runs inside the session, as the test user.
    std::vector<std::string> Inside(const std::vector<std::string>& argv) const;
    CommandResult Run(const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    void Start(const Options& options);
    void Stop();
    void EndLeftovers() const;

    std::string runtime_;
    std::string user_;  // empty: the test's own
    std::vector<std::string> environment_;
    ChildProcess kwin_;
    std::string failure_;
};
