/*
 * Drives an X display mostly by running command-line tools through Run, which points each at this
 * object's display, and parsing the text they print. Window ids come from the find methods and are
 * passed back in to the geometry, name and close methods. FrameGeometry builds on WindowGeometry
 * and falls back to RootChildGeometry, which, like CloseWindow, speaks to the X server directly
 * over a short-lived connection. The only state kept is the display name, so each call sees the
 * desktop as it is at that moment.
 */
#include "DesktopDriver.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <sstream>

using namespace std::chrono_literals;

CommandResult DesktopDriver::Run(std::vector<std::string> argv, std::chrono::milliseconds timeout) {
    return RunCommand(argv, timeout, {"DISPLAY=" + display_});
}

// Modifiers held down at the time are lifted for the chord and then restored, so a key held
// through KeyDown does not join it.
void DesktopDriver::Key(const std::string& chord) {
    Run({"xdotool", "key", "--clearmodifiers", chord});
}
void DesktopDriver::KeyDown(const std::string& key) { Run({"xdotool", "keydown", key}); }
void DesktopDriver::KeyUp(const std::string& key) { Run({"xdotool", "keyup", key}); }

void DesktopDriver::MoveMouse(int x, int y) {
    // While a program holds the pointer, xdotool's --sync waits out its time-out for a
    // move to where the pointer already is.
    if (PointerPosition() == Point{x, y}) return;
    Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

// The tool prints lines such as X=120 and Y=45, which give Point{120, 45}. If either is absent the
// result is Point{-1, -1}, which MoveMouse takes as a position like another and so goes on to
// move.
Point DesktopDriver::PointerPosition() {
    const auto location = Run({"xdotool", "getmouselocation", "--shell"}).output;
    const std::regex xPattern(R"(X=(-?\d+))"), yPattern(R"(Y=(-?\d+))");
    std::smatch xMatch, yMatch;
    if (!std::regex_search(location, xMatch, xPattern) ||
        !std::regex_search(location, yMatch, yPattern))
        return Point{-1, -1};
    return Point{std::stoi(xMatch[1]), std::stoi(yMatch[1])};
}

void DesktopDriver::Click(int x, int y, int button) {
    MoveMouse(x, y);
    Run({"xdotool", "click", std::to_string(button)});
}

void DesktopDriver::ButtonDown(int button) {
    Run({"xdotool", "mousedown", std::to_string(button)});
}
void DesktopDriver::ButtonUp(int button) { Run({"xdotool", "mouseup", std::to_string(button)}); }

// The instance name of a window is tried first, and its class name only when that finds nothing,
// so the two result lists are never mixed. Matches that are not visible are left out.
std::vector<unsigned long> DesktopDriver::FindWindowsByClass(const std::string& windowClass) {
    const auto result = Run({"xdotool", "search", "--onlyvisible", "--classname", windowClass});
    std::vector<unsigned long> windows;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) windows.push_back(std::stoul(line));
    if (windows.empty()) {
        const auto byClass = Run({"xdotool", "search", "--onlyvisible", "--class", windowClass});
        std::istringstream more(byClass.output);
        for (std::string line; std::getline(more, line);)
            if (!line.empty()) windows.push_back(std::stoul(line));
    }
    return windows;
}

std::optional<unsigned long> DesktopDriver::WaitForWindowByClass(
    const std::string& windowClass, std::chrono::milliseconds timeout) {
    std::optional<unsigned long> found;
    // The result of the wait itself is not needed: found stays empty on a time-out and otherwise
    // holds the first match of the successful poll.
    WaitUntil(
        [&] {
            const auto windows = FindWindowsByClass(windowClass);
            if (!windows.empty()) found = windows.front();
            return found.has_value();
        },
        timeout, 50ms);
    return found;
}

namespace {

// Reads the whole number after "name:" in a tool's output, so "Width: 640" gives 640. The name
// becomes part of a regular expression, so special characters in it would need escaping. The first
// match in the text counts.
std::optional<int> Field(const std::string& text, const std::string& name) {
    const std::regex pattern(name + R"(:\s*(-?\d+))");
    std::smatch m;
    if (!std::regex_search(text, m, pattern)) return std::nullopt;
    return std::stoi(m[1]);
}

}  // namespace

std::optional<Rect> DesktopDriver::WindowGeometry(unsigned long window) {
    const auto info = Run({"xwininfo", "-id", std::to_string(window)});
    if (info.exitCode != 0) return std::nullopt;
    const auto x = Field(info.output, "Absolute upper-left X");
    const auto y = Field(info.output, "Absolute upper-left Y");
    const auto w = Field(info.output, "Width");
    const auto h = Field(info.output, "Height");
    if (!x || !y || !w || !h) return std::nullopt;
    // Right and Bottom lie one past the last pixel: a window at x 10 with width 640 gives Left 10
    // and Right 650.
    return Rect{*x, *y, *x + *w, *y + *h};
}

std::optional<Rect> DesktopDriver::FrameGeometry(unsigned long window) {
    const auto client = WindowGeometry(window);
    if (!client) return std::nullopt;
    const auto extents = Run({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
    // The property lists its extents as left, right, top, bottom, which is not the order of Rect's
    // fields; hence m[3] for the top and m[2] for the right. With "= 1, 1, 20, 5", a client at
    // 100,100 to 300,200 gives a frame of 99,80 to 301,205.
    const std::regex numbers(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
    std::smatch m;
    if (!std::regex_search(extents.output, m, numbers)) return RootChildGeometry(window);
    return Rect{client->Left - std::stoi(m[1]), client->Top - std::stoi(m[3]),
                client->Right + std::stoi(m[2]), client->Bottom + std::stoi(m[4])};
}

bool DesktopDriver::WindowViewable(unsigned long window) {
    const auto info = Run({"xwininfo", "-id", std::to_string(window)});
    return info.exitCode == 0 && info.output.find("IsViewable") != std::string::npos;
}

std::string DesktopDriver::WindowName(unsigned long window) {
    auto name = Run({"xdotool", "getwindowname", std::to_string(window)}).output;
    // The tool ends its output with a newline that is not part of the name; just one is taken off,
    // and an empty output is left as it is.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

unsigned long DesktopDriver::ActiveWindow() {
    const auto result = Run({"xdotool", "getactivewindow"});
    // 0 stands for no active window, as X gives no window that id. The exit code is checked first
    // because std::stoul throws on text without a number.
    return result.exitCode == 0 ? std::stoul(result.output) : 0;
}

std::string DesktopDriver::ReadClipboard(const std::string& target) {
    const auto result = Run({"xclip", "-o", "-selection", "clipboard", "-t", target}, 10s);
    // A failed read and an empty clipboard both come back as an empty string, so ClipboardTargets
    // gives an empty list for either.
    return result.exitCode == 0 ? result.output : std::string();
}

std::vector<std::string> DesktopDriver::ClipboardTargets() {
    std::vector<std::string> targets;
    std::istringstream lines(ReadClipboard("TARGETS"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) targets.push_back(line);
    return targets;
}

void DesktopDriver::SaveScreenshot(const std::string& path) {
    Run({"import", "-window", "root", path});
}

namespace {

// The 0 passed for only_if_exists makes the server create the atom if it is new. A failed request
// yields XCB_ATOM_NONE. Replies from xcb are allocated with malloc, hence std::free as the
// deleter.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

// Where a window manager says nothing of its frame, the whole window below the root
// that holds the window, border included: the manager's frame, or the window itself
// where none frames it.
std::optional<Rect> DesktopDriver::RootChildGeometry(unsigned long window) {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    std::optional<Rect> found;
    auto w = static_cast<xcb_window_t>(window);
    // Climbs from the window towards the root, one query per level, until the parent is the root.
    // If a window disappears on the way, its query has no reply and the result stays empty.
    while (!xcb_connection_has_error(c)) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!tree) break;
        if (tree->parent != tree->root) {
            w = tree->parent;
            continue;
        }
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
        // X measures a window's position to the outer corner of its border but its width without
        // the border, so both borders are added: x 50, width 200 and border 2 give a right edge of
        // 254.
        if (geometry)
            found = Rect{geometry->x, geometry->y,
                         geometry->x + geometry->width + 2 * geometry->border_width,
                         geometry->y + geometry->height + 2 * geometry->border_width};
        break;
    }
    // Needed after a failed connection too, because xcb_connect returns an object to release even
    // then.
    xcb_disconnect(c);
    return found;
}

void DesktopDriver::CloseWindow(unsigned long window) {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (!xcb_connection_has_error(c)) {
        // Zeroed first, so the data fields not set below go out as 0.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = InternAtom(c, "WM_PROTOCOLS");
        message.data.data32[0] = InternAtom(c, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        // The reply is of no interest, but it arrives only after the server has handled the event
        // sent before it. Waiting for it keeps the disconnect from overtaking the request. It says
        // nothing about whether the program has closed its window yet.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_disconnect(c);
}
