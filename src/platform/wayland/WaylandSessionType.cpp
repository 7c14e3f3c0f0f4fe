/*
 * Answers both questions from the environment as it stands at each call, with nothing cached.
 */
#include "platform/wayland/WaylandSessionType.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <sstream>

bool IsWaylandSession() {
    return !qgetenv("WAYLAND_DISPLAY").isEmpty() || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

bool ProgramOnPath(const std::string& name) {
    std::stringstream folders(qgetenv("PATH").toStdString());
    // An empty entry, as in "/bin::/usr/bin", is skipped, not read as the current directory.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}
