#pragma once

#include "ChildProcess.h"
#include "core/Rect.h"

#include <optional>
#include <string>
#include <vector>

// Drives a display the way a user would, through xdotool, xclip and xwininfo.
class DesktopDriver {
public:
    explicit DesktopDriver(std::string display) : display_(std::move(display)) {}

    const std::string& Display() const { return display_; }

    // A key chord in xdotool's names: "Print", "ctrl+Print", "Escape", "ctrl+s".
    void Key(const std::string& chord);
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    void MoveMouse(int x, int y);
    Point PointerPosition();
    void Click(int x, int y, int button = 1);
    void ButtonDown(int button = 1);
    void ButtonUp(int button = 1);

    // Visible windows whose class matches, in xdotool's order.
    std::vector<unsigned long> FindWindowsByClass(const std::string& windowClass);
    std::optional<unsigned long> WaitForWindowByClass(const std::string& windowClass,
                                                      std::chrono::milliseconds timeout);
    // The window's client area in root coordinates, frame not included.
    std::optional<Rect> WindowGeometry(unsigned long window);
    // The window's outer rectangle, window-manager frame included: the client and
    // the frame extents the manager gives, else the frame window itself.
    std::optional<Rect> FrameGeometry(unsigned long window);
    bool WindowViewable(unsigned long window);
    std::string WindowName(unsigned long window);
    unsigned long ActiveWindow();
    // Asks the window to close, as its title bar's close button does (WM_DELETE_WINDOW).
    void CloseWindow(unsigned long window);

    // The clipboard's content for a target such as "image/png"; empty when none.
    std::string ReadClipboard(const std::string& target);
    std::vector<std::string> ClipboardTargets();

    // A PNG of the whole display, for looking at.
    void SaveScreenshot(const std::string& path);

    CommandResult Run(std::vector<std::string> argv,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    std::optional<Rect> RootChildGeometry(unsigned long window);

    std::string display_;
};
