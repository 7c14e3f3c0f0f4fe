#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

// A private X session for one test program: Xvfb on a free display, openbox and a
// tray host. Started and stopped by process id; health-checked by round trips.
class XSession {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        int depth = 24;
        bool windowManager = true;
        bool trayHost = true;
        // Empty: the test configuration that binds no keys. "default": openbox's own.
        std::string openboxConfig;
        // More arguments for Xvfb, such as "-extension", "MIT-SHM".
        std::vector<std::string> serverArguments;
    };

    XSession();
    explicit XSession(const Options& options);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& Display() const { return display_; }
    // The environment entry that points a child at this display.
    std::string DisplayVariable() const { return "DISPLAY=" + display_; }

    // Ends the X server at once, as a crash would; its clients lose their connection.
    void KillXServer();

    void StartTrayHost();
    void StopTrayHost();
    bool TrayHostRunning() const;

private:
    void StartXServer();
    void StartWindowManager();

    Options options_;
    std::string display_;
    ChildProcess xserver_;
    ChildProcess windowManager_;
    ChildProcess trayHost_;
};
