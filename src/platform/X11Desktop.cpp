/*
 * Answers questions about the desktop's geometry from Qt's screens and sets window properties over
 * the xcb connection that Qt already holds. The connection is fetched once, at construction, which
 * therefore needs a running QGuiApplication on X11 and throws otherwise.
 */
#include "platform/X11Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

namespace {

// QRect's right() is left + width - 1, so the exclusive edge is computed: left 0 and width 1920
// give 1920.
Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

xcb_connection_t* QtXcbConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        throw std::runtime_error("Pelimond Screen Shot needs an X11 display.");
    return x11->connection();
}

X11Desktop::X11Desktop() : connection_(QtXcbConnection()) {}

Rect X11Desktop::DesktopRect() const {
    // Starts as a null rectangle, which adds nothing to the union.
    QRect bounds;
    for (const QScreen* screen : QGuiApplication::screens()) bounds |= screen->geometry();
    return ToRect(bounds);
}

Rect X11Desktop::PrimaryScreenRect() const {
    return ToRect(QGuiApplication::primaryScreen()->geometry());
}

Rect X11Desktop::WorkArea() const {
    return ToRect(QGuiApplication::primaryScreen()->availableGeometry());
}

void X11Desktop::SetWindowClass(WindowId window, const std::string& instanceName,
                                const std::string& className) {
    // WM_CLASS holds the instance and the class name, each ended by a zero byte.
    std::string value = instanceName + '\0' + className + '\0';
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.data());
    // xcb buffers requests; without the flush this one could wait until something else is sent.
    xcb_flush(connection_);
}
