#pragma once

#include "core/Rect.h"

#include <QJsonObject>
#include <cstdint>
#include <string>
#include <vector>

// A window as sway's layout tree shows it, Wayland and XWayland windows alike.
struct SwayWindow {
    int64_t id = 0;  // the container's id, for [con_id=...] commands
    std::string title;
    Rect frame;  // in layout coordinates, title bar and borders included
    bool focused = false;
    uint32_t x11Window = 0;  // the X window of an XWayland window; 0 for a Wayland one
};

// The windows on the outputs' visible workspaces, front-most first: a full-screen one,
// then the floating ones (the last listed on top), then the tiled ones.
std::vector<SwayWindow> ShownSwayWindows(const QJsonObject& tree);
// Every window of the tree, shown or not.
std::vector<SwayWindow> AllSwayWindows(const QJsonObject& tree);
// The bounding rectangle of all outputs.
Rect SwayLayoutRect(const QJsonObject& tree);
