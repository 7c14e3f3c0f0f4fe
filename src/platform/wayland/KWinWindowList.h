#pragma once

#include "core/Rect.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

// A window as KWin knows it.
struct KWinWindow {
    std::string caption;
    Rect frame;         // the frame rectangle, title bar included, in desktop coordinates
    QString uuid;       // KWin's id of the window, for its screen shot service
    bool ours = false;  // one of this program's windows
};

// KWin's windows that a user could pick on the current desktop, shown and not minimised,
// topmost first, and the one that has the focus.
struct KWinWindowList {
    Rect desktop;  // the bounding rectangle of all monitors
    std::vector<KWinWindow> windows;
    std::optional<KWinWindow> active;

    // Asks KWin through a script; nothing when KWin does not answer.
    static std::optional<KWinWindowList> Fetch();
    // The listed window of KWin's id; nothing when it is not listed (gone, hidden).
    std::optional<KWinWindow> Find(const QString& uuid) const;
    // The list from the script's report; nothing when the report cannot be read.
    static std::optional<KWinWindowList> FromReport(const QString& report, qint64 ownPid);
};
