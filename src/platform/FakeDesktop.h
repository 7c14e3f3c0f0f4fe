#pragma once

#include "platform/Desktop.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// A desktop and its windows held in memory, for tests without an X server.
class FakeDesktop : public Desktop, public WindowSystem {
public:
    struct Window {
        WindowHandle id = 0;
        Rect rect;
        std::string title;
    };

    static constexpr WindowHandle kRootWindow = 1;
    // The handle HandleOf gives the first window of ours it is asked about; the next
    // ones count up from there.
    static constexpr WindowHandle kFirstOwnWindow = 0x7000;

    Rect desktopRect{0, 0, 1920, 1080};
    Rect primaryScreenRect{0, 0, 1920, 1080};
    Rect workArea{0, 0, 1920, 1040};
    std::map<const QWindow*, std::string> windowClasses;
    // The top-level windows, bottom first.
    std::vector<Window> windows;
    WindowHandle foregroundWindow = 0;
    // Every window ActivateWindow was called on, in order.
    std::vector<WindowHandle> activations;
    // Every window the window manager was asked to minimise or to maximise, in order.
    std::vector<const QWindow*> minimizedWindows;
    std::vector<const QWindow*> maximizedWindows;
    mutable std::map<const QWindow*, WindowHandle> ownWindows;

    // Runs once each WindowExists has been answered, to change the desktop right after.
    std::function<void()> onWindowExists;

    // Adds a window on top of all others.
    void AddWindow(WindowHandle id, Rect rect, std::string title) {
        windows.push_back(Window{id, rect, std::move(title)});
    }
    void RemoveWindow(WindowHandle id) {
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

    WindowHandle WindowAt(Point p) const override {
        auto top = std::find_if(windows.rbegin(), windows.rend(), [p](const Window& w) {
            return p.X >= w.rect.Left && p.X < w.rect.Right && p.Y >= w.rect.Top &&
                   p.Y < w.rect.Bottom;
        });
        return top == windows.rend() ? 0 : top->id;
    }
    std::string WindowTitle(WindowHandle w) const override {
        const Window* window = Find(w);
        return window ? window->title : std::string();
    }
    std::optional<Rect> WindowRect(WindowHandle w) const override {
        if (w == kRootWindow) return desktopRect;
        const Window* window = Find(w);
        return window ? std::optional<Rect>(window->rect) : std::nullopt;
    }
    WindowHandle ForegroundWindow() const override { return foregroundWindow; }
    WindowHandle DesktopWindow() const override { return kRootWindow; }
    bool WindowExists(WindowHandle w) const override {
        const bool exists = w == kRootWindow || Find(w);
        if (onWindowExists) onWindowExists();
        return exists;
    }
    void ActivateWindow(WindowHandle w) override {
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
    WindowHandle HandleOf(QWindow& window) const override {
        return ownWindows.try_emplace(&window, kFirstOwnWindow + WindowHandle(ownWindows.size()))
            .first->second;
    }

private:
    const Window* Find(WindowHandle w) const {
        auto it = std::find_if(windows.begin(), windows.end(),
                               [w](const Window& window) { return window.id == w; });
        return it == windows.end() ? nullptr : &*it;
    }
};
