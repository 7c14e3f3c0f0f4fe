#pragma once

#include "core/Rect.h"
#include "platform/CaptureResult.h"

#include <QString>
#include <QVariantMap>

// KWin's screen shot service on the session bus (org.kde.KWin.ScreenShot2). KWin grants it
// only to a program whose installed desktop file names the interface in
// X-KDE-DBUS-Restricted-Interfaces and whose Exec= leads to the program's executable.
// Each shot comes as raw pixels through a pipe that the call hands over.
class KWinScreenShot {
public:
    // Whether KWin offers the service on the session bus.
    static bool Available();

    // Every monitor in one picture.
    CaptureResult Workspace() const;
    // A rectangle of the desktop as it shows, every window over it included.
    CaptureResult Area(const Rect& area) const;

private:
    CaptureResult Shoot(const QString& method, const QVariantList& leadingArguments,
                        const QVariantMap& options) const;
};
