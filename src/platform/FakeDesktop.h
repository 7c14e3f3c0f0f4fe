#pragma once

#include "platform/Desktop.h"

#include <map>
#include <vector>

// A desktop held in memory, for tests without an X server.
class FakeDesktop : public Desktop {
public:
    Rect desktopRect{0, 0, 1920, 1080};
    Rect primaryScreenRect{0, 0, 1920, 1080};
    Rect workArea{0, 0, 1920, 1040};
    std::map<WindowId, std::string> windowClasses;
    std::vector<WindowId> minimizedWindows;
    std::vector<WindowId> maximizedWindows;

    Rect DesktopRect() const override { return desktopRect; }
    Rect PrimaryScreenRect() const override { return primaryScreenRect; }
    Rect WorkArea() const override { return workArea; }
    void SetWindowClass(WindowId window, const std::string&, const std::string& className) override {
        windowClasses[window] = className;
    }
    void MinimizeWindow(WindowId window) override { minimizedWindows.push_back(window); }
    void MaximizeWindow(WindowId window) override { maximizedWindows.push_back(window); }
};
