#pragma once

#include "platform/CaptureResult.h"

#include <QDBusConnection>

class QObject;

// One screenshot asked of the desktop portal (org.freedesktop.portal.Screenshot): the
// whole desktop at once, or through the portal's own dialog, where the user chooses a
// window or an area. Answers once, through `done`, when the portal has responded or
// failed; the request goes with the parent, and gone before, it never answers.
void RequestPortalScreenshot(QDBusConnection bus, bool interactive, CaptureDone done,
                             QObject* parent);
