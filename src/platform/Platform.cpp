#include "platform/Platform.h"

#include "platform/x11/X11Display.h"

#include <QByteArray>
#include <QtGlobal>

std::optional<std::string> PreparePlatform() {
    if (auto problem = X11DisplayProblem()) return problem;
    qputenv("QT_QPA_PLATFORM", "xcb");  // capture, picking and hotkeys speak X11 only
    return std::nullopt;
}

std::optional<std::string> DesktopLoss() { return X11DisplayLoss(); }

std::unique_ptr<Platform> MakePlatform() { return MakeX11Platform(); }
