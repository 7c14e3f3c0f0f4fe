#pragma once

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A headless Wayland session for the tests of one program: sway, KWin or GNOME Shell on
// a virtual output, with XWayland, PipeWire and a private D-Bus session bus, in a
// runtime folder of its own. The compositors refuse to run as root, so when the tests
// run as root (as in CI) the session and every command run in it belong to a test user,
// made when missing. Started and stopped by process id; a stop is bounded and ends
// whatever the session left running.
class WaylandSession {
public:
    enum class Compositor { Sway, KWin, Gnome };

    struct Options {
        Compositor compositor = Compositor::Sway;
        int width = 1920;
        int height = 1080;
        // More lines for sway's configuration (bindings, outputs ...).
        std::string swayConfig;
        // Desktop files installed into the session's data folder before it starts.
        std::vector<std::string> desktopFiles;
        // KWin's configuration file, when not empty.
        std::string kwinConfig;
        // GNOME: grant unsandboxed programs the non-interactive portal screenshot.
        bool allowPortalScreenshot = false;
    };

    explicit WaylandSession(const Options& options);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // What this machine lacks to run the compositor's session, or nothing.
    static std::optional<std::string> MissingTools(Compositor compositor);

    // The session's environment, NAME=VALUE: WAYLAND_DISPLAY, DISPLAY,
    // DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, SWAYSOCK (sway) ...
    const std::vector<std::string>& Environment() const { return environment_; }
    // One variable of it; "" when the session has none.
    std::string Variable(const std::string& name) const;
    const std::string& RuntimeFolder() const { return runtimeFolder_; }
    // A folder that the session's user may write and the test may read: for the files
    // that the programs in the session write and for copies of the programs under test.
    const std::string& WorkFolder() const { return workFolder_; }

    // Runs a command inside the session, as its user, to its end (at most the time-out).
    CommandResult Run(const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Starts a command inside the session, as its user; ended by its process id.
    ChildProcess Start(const std::vector<std::string>& argv,
                       const ChildProcess::Options& options = {}) const;
    // The command line that runs argv inside the session, with extra NAME=VALUE entries.
    std::vector<std::string> InSession(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& environment = {}) const;
    // A copy of an executable in the work folder that the session's user may run
    // (the build tree may lie in a folder that only root can enter).
    std::string RunnableCopy(const std::string& executable) const;

private:
    void PrepareFolders();
    std::vector<std::string> StartCommand() const;
    void WaitForEnvironment(ChildProcess& session);
    void Stop();
    void EndLeftovers();

    Options options_;
    std::string baseFolder_;
    std::string runtimeFolder_;
    std::string workFolder_;
    std::vector<std::string> userPrefix_;  // switches to the test user; empty when not root
    std::vector<std::string> environment_;
    ChildProcess session_;
};

// True under CI (CI=true), where every compositor package is installed: a missing one is
// a failure there, never a skip.
bool RunningUnderCi();

// Skips the test, saying why, when this machine lacks the compositor's packages; under CI
// fails it instead.
#define PMDS_REQUIRE_COMPOSITOR(compositor)                                                  \
    do {                                                                                     \
        if (const auto missing = WaylandSession::MissingTools(compositor)) {                 \
            if (RunningUnderCi()) FAIL() << "CI lacks what the session needs: " << *missing; \
            GTEST_SKIP() << *missing;                                                        \
        }                                                                                    \
    } while (0)
