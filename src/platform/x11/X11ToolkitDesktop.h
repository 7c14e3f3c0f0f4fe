#pragma once

#include "platform/Desktop.h"
#include "platform/x11/X11Desktop.h"

#include <xcb/xcb.h>

#include <QWindow>

// The desktop of the X server that Qt is connected to, its windows and ours among them.
class X11ToolkitDesktop : public Desktop, public X11Desktop {
public:
    X11ToolkitDesktop();

    Rect DesktopRect() const override { return X11Desktop::DesktopRect(); }
    Rect PrimaryScreenRect() const override;
    Rect WorkArea() const override;
    void SetWindowClass(QWindow& window, const std::string& instanceName,
                        const std::string& className) override;
    bool CanMinimize(QWindow& window) const override;
    void MinimizeWindow(QWindow& window) override;
    void MaximizeWindow(QWindow& window) override;
    void WaitForWithdrawal(QWindow& window, std::chrono::milliseconds limit) override;
    void HideFromScreen(QWindow& window, const std::function<void()>& hide,
                        std::chrono::milliseconds limit) override;
    void HandClipboardToManager() override;
    WindowHandle HandleOf(QWindow& window) const override;

private:
    bool CompositingManagerDrawsScreen() const;
    void SendToWindowManager(WindowHandle window, const char* messageType,
                             std::initializer_list<uint32_t> data);
};

// Qt's own connection to the X server; raises std::runtime_error when the
// application does not run on X11.
xcb_connection_t* QtXcbConnection();
// The screen of Qt's connection (the one DISPLAY names).
xcb_screen_t* QtXcbScreen();
// The X window of one of our windows, made on the server if it does not exist yet.
xcb_window_t NativeWindow(QWindow& window);
