/*
 * Describes the portal back end to the code that chooses one: a text naming what it needs, a test
 * whether it is there, and a function that fits it into the Platform. The test asks the session
 * bus, which may start the portal. The function sets the capture on every desktop, but the hotkeys
 * and the tray behaviour only on GNOME.
 */
#include "platform/wayland/PortalBackend.h"

#include "platform/wayland/GnomeHotkeyService.h"
#include "platform/wayland/PortalCaptureBackend.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// The portal is started on the first call; it takes about a second.
constexpr int kPortalStartTimeMs = 10000;

bool PortalOffersScreenshots() {
    QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                      "/org/freedesktop/portal/desktop",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.portal.Screenshot") << QString("version");
    // Only the kind of the answer counts, not the version in it: a portal without the Screenshot
    // interface, or no portal at all, answers with an error. The call blocks until then.
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(get, QDBus::Block, kPortalStartTimeMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool GnomeDesktop() {
    const QByteArray desktops = qgetenv("XDG_CURRENT_DESKTOP");
    // The variable is a list parted by colons: "ubuntu:GNOME" yields "ubuntu" and "GNOME", so
    // comparing it whole would miss. An unset variable matches nothing.
    for (const QByteArray& desktop : desktops.split(':'))
        if (desktop == "GNOME") return true;
    return false;
}

}  // namespace

WaylandBackendProbe PortalBackendProbe() {
    return {
        "the desktop portal's Screenshot interface (xdg-desktop-portal with a back end for "
        "this desktop, such as xdg-desktop-portal-gnome)",
        PortalOffersScreenshots,
        [](Platform& platform) {
            platform.capture = std::make_unique<PortalCaptureBackend>();
            // Elsewhere the X11 hotkeys stay: they reach us while an X11 window has the focus.
            if (!GnomeDesktop()) return;
            platform.hotkeys = std::make_unique<GnomeHotkeyService>(
                QCoreApplication::applicationFilePath().toStdString());
            platform.trayClickOpensMenu = true;
        },
    };
}
