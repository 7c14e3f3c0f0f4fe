#pragma once

#include "ChildProcess.h"
#include "ProgramUnderTest.h"
#include "WindowManagerKind.h"

#include <string>
#include <vector>

// A private X session for one test program: Xvfb on a free display, a window manager
// (openbox unless asked otherwise) and a tray host (xfce4-panel beside xfwm4, trayer
// beside the others). The managers that need a D-Bus session get one of their own.
// Started and stopped by process id; health-checked by round trips.
class XSession {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        int depth = 24;
        WindowManagerKind windowManager = WindowManagerKind::Openbox;
        bool trayHost = true;
        // Empty: the test configuration that binds no keys. "default": openbox's own,
        // whose bindings run nothing.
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
    WindowManagerKind WindowManager() const { return options_.windowManager; }
    // The environment entry that points a child at this display.
    std::string DisplayVariable() const { return "DISPLAY=" + display_; }

    // Ends the X server at once, as a crash would; its clients lose their connection.
    void KillXServer();

    void StartTrayHost();
    void StopTrayHost();
    bool TrayHostRunning() const;

private:
    void StartXServer();
    void StartSessionBus();
    void StartWindowManager();
    std::vector<std::string> WindowManagerCommand();
    std::vector<std::string> TrayHostCommand();
    // What the desktop's own programs get: this display, the session bus, and a
    // configuration of their own in the session's folder.
    std::vector<std::string> DesktopEnvironment() const;
    std::string WriteFile(const std::string& name, const std::string& content) const;

    Options options_;
    PrivateFolder folder_;
    std::string display_;
    std::string busAddress_;
    ChildProcess xserver_;
    ChildProcess bus_;
    ChildProcess windowManager_;
    ChildProcess trayHost_;
};
