#include "platform/x11/X11ToolkitDesktop.h"

#include "platform/x11/X11ClipboardHandOver.h"
#include "platform/x11/X11Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <stdexcept>

namespace {

Rect ToRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

xcb_connection_t* QtXcbConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        throw std::runtime_error("Pelimond Screen Shot needs an X11 display.");
    return x11->connection();
}

xcb_screen_t* QtXcbScreen() {
    xcb_connection_t* connection = QtXcbConnection();
    int screenNumber = 0;
    // xcb_parse_display writes the host and the display number whether asked or not.
    char* host = nullptr;
    int displayNumber = 0;
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        std::free(host);
    else
        screenNumber = 0;
    return ScreenNumbered(connection, screenNumber);
}

xcb_window_t NativeWindow(QWindow& window) { return static_cast<xcb_window_t>(window.winId()); }

std::optional<std::string> X11DisplayLoss() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return std::nullopt;
    return X11ConnectionLoss(x11->connection());
}

X11ToolkitDesktop::X11ToolkitDesktop() : X11Desktop(QtXcbConnection(), QtXcbScreen()->root) {}

WindowHandle X11ToolkitDesktop::HandleOf(QWindow& window) const { return NativeWindow(window); }

Rect X11ToolkitDesktop::PrimaryScreenRect() const {
    return ToRect(QGuiApplication::primaryScreen()->geometry());
}

Rect X11ToolkitDesktop::WorkArea() const {
    return ToRect(QGuiApplication::primaryScreen()->availableGeometry());
}

void X11ToolkitDesktop::SetWindowClass(QWindow& window, const std::string& instanceName,
                                       const std::string& className) {
    // WM_CLASS holds the instance and the class name, each ended by a zero byte.
    std::string value = instanceName + '\0' + className + '\0';
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, NativeWindow(window), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.data());
    xcb_flush(connection_);
}

// A manager that is still fetching keeps the program waiting; one that has asked for
// nothing in this time is taken to be stuck. The time includes the encoding of the
// target asked for, a few seconds for the PNG of a 4K picture on a busy machine.
void X11ToolkitDesktop::HandClipboardToManager() {
    constexpr std::chrono::seconds kManagerIdleLimit{15};
    X11ClipboardHandOver(connection_, root_).Run(kManagerIdleLimit);
}
