#pragma once

#include "platform/Desktop.h"

#include <xcb/xcb.h>

// The desktop of the X server that Qt is connected to.
class X11Desktop : public Desktop {
public:
    X11Desktop();

    Rect DesktopRect() const override;
    Rect PrimaryScreenRect() const override;
    Rect WorkArea() const override;
    void SetWindowClass(WindowId window, const std::string& instanceName,
                        const std::string& className) override;
    void MinimizeWindow(WindowId window) override;
    void MaximizeWindow(WindowId window) override;

private:
    void SendToWindowManager(WindowId window, const char* messageType,
                             std::initializer_list<uint32_t> data);
    xcb_connection_t* connection_;
};

// Qt's own connection to the X server; raises std::runtime_error when the
// application does not run on X11.
xcb_connection_t* QtXcbConnection();
