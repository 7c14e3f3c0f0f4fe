/*
 * Asks the session bus whether a screenshot portal can be reached and builds the capture and
 * hotkey objects for such a desktop. GNOME is recognised from the environment alone, and that one
 * test decides both the hotkey service and the tray's behaviour.
 */
#include "platform/wayland/PortalPlatform.h"

#include "platform/wayland/GnomeHotkeyService.h"
#include "platform/wayland/PortalCaptureBackend.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

// The portal is started on the first call; it takes about a second.
constexpr int kPortalStartTimeMs = 10000;

bool GnomeDesktop() {
    const QByteArray desktops = qgetenv("XDG_CURRENT_DESKTOP");
    // The variable is a colon-separated list: "ubuntu:GNOME" matches on its second entry. The
    // comparison is exact and an unset variable gives false.
    for (const QByteArray& desktop : desktops.split(':'))
        if (desktop == "GNOME") return true;
    return false;
}

}  // namespace

bool PortalOffersScreenshots() {
    QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                      "/org/freedesktop/portal/desktop",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.portal.Screenshot") << QString("version");
    // Blocks the calling thread. An error or a timeout comes back as a message of another type, so
    // both count as no portal.
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(get, QDBus::Block, kPortalStartTimeMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<CaptureBackend> MakePortalCaptureBackend() {
    return std::make_unique<PortalCaptureBackend>();
}

std::unique_ptr<HotkeyService> MakePortalDesktopHotkeys() {
    if (!GnomeDesktop()) return nullptr;
    return std::make_unique<GnomeHotkeyService>(
        QCoreApplication::applicationFilePath().toStdString());
}

bool TrayClickOpensMenu() { return GnomeDesktop(); }
