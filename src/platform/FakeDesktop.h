#pragma once

#include "platform/Desktop.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// A desktop held in memory, for tests without an X server.
class FakeDesktop : public Desktop {
public:
    struct Window {
        WindowId id = 0;
        Rect rect;
        std::string title;
    };

    static constexpr WindowId kRootWindow = 1;

    Rect desktopRect{0, 0, 1920, 1080};
    Rect primaryScreenRect{0, 0, 1920, 1080};
    Rect workArea{0, 0, 1920, 1040};
    std::map<const QWindow*, std::string> windowClasses;
    // The top-level windows, bottom first.
    std::vector<Window> windows;
    WindowId foregroundWindow = 0;
    // Every window ActivateWindow was called on, in order.
    std::vector<WindowId> activations;
    // Every window the window manager was asked to minimise or to maximise, in order.
    std::vector<const QWindow*> minimizedWindows;
    std::vector<const QWindow*> maximizedWindows;

    // Runs once each WindowExists has been answered, to change the desktop right after.
    std::function<void()> onWindowExists;

    // Adds a window on top of all others.
    void AddWindow(WindowId id, Rect rect, std::string title) {
        windows.push_back(Window{id, rect, std::move(title)});
    }
    void RemoveWindow(WindowId id) {
        std::erase_if(windows, [id](const Window& w) { return w.id == id; });
        if (foregroundWindow == id) foregroundWindow = 0;
    }

    Rect DesktopRect() const override { return desktopRect; }
    Rect PrimaryScreenRect() const override { return primaryScreenRect; }
    Rect WorkArea() const override { return workArea; }
    void SetWindowClass(QWindow& window, const std::string&,
                        const std::string& className) override {
        windowClasses[&window] = className;
    }

    WindowId WindowAt(Point p) const override {
        auto top = std::find_if(windows.rbegin(), windows.rend(), [p](const Window& w) {
            return p.X >= w.rect.Left && p.X < w.rect.Right && p.Y >= w.rect.Top &&
                   p.Y < w.rect.Bottom;
        });
        return top == windows.rend() ? 0 : top->id;
    }
    std::string WindowTitle(WindowId w) const override {
        const Window* window = Find(w);
        return window ? window->title : std::string();
    }
    std::optional<Rect> WindowRect(WindowId w) const override {
        if (w == kRootWindow) return desktopRect;
        const Window* window = Find(w);
        return window ? std::optional<Rect>(window->rect) : std::nullopt;
    }
    WindowId ForegroundWindow() const override { return foregroundWindow; }
    WindowId DesktopWindow() const override { return kRootWindow; }
    bool WindowExists(WindowId w) const override {
        const bool exists = w == kRootWindow || Find(w);
        if (onWindowExists) onWindowExists();
        return exists;
    }
    void ActivateWindow(WindowId w) override {
        activations.push_back(w);
        auto it = std::find_if(windows.begin(), windows.end(),
                               [w](const Window& window) { return window.id == w; });
        if (it == windows.end()) return;
        std::rotate(it, it + 1, windows.end());  // to the top of the stack
        foregroundWindow = w;
    }

    void MinimizeWindow(QWindow& window) override { minimizedWindows.push_back(&window); }
    void MaximizeWindow(QWindow& window) override { maximizedWindows.push_back(&window); }
    void WaitForWithdrawal(QWindow&, std::chrono::milliseconds) override {}

private:
    const Window* Find(WindowId w) const {
        auto it = std::find_if(windows.begin(), windows.end(),
                               [w](const Window& window) { return window.id == w; });
        return it == windows.end() ? nullptr : &*it;
    }
};
