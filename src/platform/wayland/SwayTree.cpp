/*
 * Flattens sway's JSON layout tree into lists of windows. One recursive walk gathers each window
 * with its layer and visibility; ShownSwayWindows filters that list and orders it front to back,
 * while AllSwayWindows keeps the tree's order and the hidden windows. An empty tree gives empty
 * lists and an empty rectangle.
 */
#include "platform/wayland/SwayTree.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Declared from front to back: ShownSwayWindows sorts by these values, so their order matters.
enum class Layer { FullScreen, Floating, Tiled };

struct ListedWindow {
    SwayWindow window;
    Layer layer;
    bool visible;
};

Rect RectOf(const QJsonValue& value) {
    const QJsonObject r = value.toObject();
    const int x = r.value("x").toInt();
    const int y = r.value("y").toInt();
    // Position and size become edges: x 10 with width 300 gives 10 and 310. Missing fields read as
    // 0.
    return {x, y, x + r.value("width").toInt(), y + r.value("height").toInt()};
}

// A window is a leaf container that a client draws: it has a process.
bool IsWindow(const QJsonObject& node) {
    const QString type = node.value("type").toString();
    return (type == "con" || type == "floating_con") && node.contains("pid") &&
           node.value("nodes").toArray().isEmpty();
}

// The container's rectangle holds the borders; its title bar lies right above it.
Rect FrameOf(const QJsonObject& node) {
    Rect frame = RectOf(node.value("rect"));
    // With the container at y 30 and a title bar 25 high, the top becomes 5; without a title bar
    // it stays.
    frame.Top -= RectOf(node.value("deco_rect")).Height();
    return frame;
}

void Collect(const QJsonObject& node, bool floating, std::vector<ListedWindow>& into) {
    if (IsWindow(node)) {
        SwayWindow window;
        window.id = node.value("id").toInteger();
        window.title = node.value("name").toString().toStdString();
        window.frame = FrameOf(node);
        window.focused = node.value("focused").toBool();
        // A window without an X11 id has no number here and gets 0.
        window.x11Window = static_cast<uint32_t>(node.value("window").toInteger());
        const Layer layer = node.value("fullscreen_mode").toInt() != 0 ? Layer::FullScreen
                            : floating                                 ? Layer::Floating
                                                                       : Layer::Tiled;
        into.push_back({window, layer, node.value("visible").toBool()});
    }
    for (const auto& child : node.value("nodes").toArray())
        Collect(child.toObject(), floating, into);
    // Once inside a floating container, all descendants count as floating, even those in its plain
    // node list.
    for (const auto& child : node.value("floating_nodes").toArray())
        Collect(child.toObject(), true, into);
}

std::vector<ListedWindow> ListedWindows(const QJsonObject& tree) {
    std::vector<ListedWindow> listed;
    Collect(tree, false, listed);
    return listed;
}

}  // namespace

std::vector<SwayWindow> ShownSwayWindows(const QJsonObject& tree) {
    std::vector<ListedWindow> listed = ListedWindows(tree);
    std::erase_if(listed, [](const ListedWindow& w) { return !w.visible; });
    // The tree lists floating windows bottom first.
    std::reverse(listed.begin(), listed.end());
    // The sort must be stable to keep the reversed order within a layer. Tiled A, floating B and
    // floating C in tree order come out as C, B, A; were A full screen, as A, C, B.
    std::stable_sort(
        listed.begin(), listed.end(),
        [](const ListedWindow& a, const ListedWindow& b) { return a.layer < b.layer; });
    std::vector<SwayWindow> windows;
    for (const ListedWindow& w : listed) windows.push_back(w.window);
    return windows;
}

std::vector<SwayWindow> AllSwayWindows(const QJsonObject& tree) {
    std::vector<SwayWindow> windows;
    for (const ListedWindow& w : ListedWindows(tree)) windows.push_back(w.window);
    return windows;
}

Rect SwayLayoutRect(const QJsonObject& tree) { return RectOf(tree.value("rect")); }
