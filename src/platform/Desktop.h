#pragma once

#include "core/Rect.h"

#include <chrono>
#include <functional>
#include <string>

class QWindow;

// The desktop as the rest of the program sees it: its size, and the requests about the
// program's own windows that go to the window manager.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The bounding rectangle of all monitors, in desktop coordinates.
    virtual Rect DesktopRect() const = 0;
    // The primary monitor, and the part of it that panels leave free.
    virtual Rect PrimaryScreenRect() const = 0;
    virtual Rect WorkArea() const = 0;

    // Gives a window of ours the class that other programs find it by.
    virtual void SetWindowClass(QWindow& window, const std::string& instanceName,
                                const std::string& className) = 0;

    // Whether the window manager would minimise a shown window of ours when asked:
    // without a window manager nobody does, and a tiling manager may not know the
    // state. A desktop whose windows can always be minimised keeps this.
    virtual bool CanMinimize(QWindow&) const { return true; }
    // Ask the window manager to minimise or to maximise a shown window of ours, as
    // the buttons of the window's title bar do.
    virtual void MinimizeWindow(QWindow& window) = 0;
    virtual void MaximizeWindow(QWindow& window) = 0;
    // Waits, at most the time given, until the window manager has let go of a window
    // of ours that was hidden: it no longer marks the window as managed.
    virtual void WaitForWithdrawal(QWindow& window, std::chrono::milliseconds limit) = 0;
    // Hides a shown window of ours with the function given. Where a compositing manager
    // draws the screen, also waits until it has left the screen: the window manager has
    // let go of it (at most the time given) and the compositing manager has drawn the
    // screen without it. Elsewhere the window leaves the screen with the window manager's
    // letting go, which the settle before a shot gives its time.
    virtual void HideFromScreen(QWindow&, const std::function<void()>& hide,
                                std::chrono::milliseconds) {
        hide();
    }

    // Before the program ends: gives what the program put on the clipboard to the
    // desktop's clipboard manager, if one runs, so that it stays there after the exit.
    // A desktop without such a manager keeps nothing.
    virtual void HandClipboardToManager() {}
};
