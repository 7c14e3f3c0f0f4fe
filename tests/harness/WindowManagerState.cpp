/*
 * Asks an X server, over a connection of its own, what the window manager has done with the
 * windows. Most methods send a request and wait for its reply, so each answer is the server's
 * state at that moment and may be outdated by the next call. A failed request gives an empty or
 * default value, since windows can vanish between two queries. FramedWindows differs: it collects
 * events that arrive from construction on, so the object must exist before the windows whose
 * framing matters.
 */
#include "WindowManagerState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// xcb hands out replies, errors and events as malloc'ed memory that the caller must free; plain
// delete would be wrong.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

}  // namespace

WindowManagerState::WindowManagerState(const std::string& display)
    : connection_(xcb_connect(display.c_str(), nullptr)) {
    // xcb_connect returns a connection object even on failure, and that object needs disconnecting
    // too. The destructor will not do it when the constructor throws.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to " + display);
    }
    // Takes the first screen's root, whatever screen number the display name carries.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Reparenting a window from the root into a frame is reported to the root's
    // substructure listeners.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // A null result means success. Waiting for it also ensures that the event mask is in force
    // before the constructor returns.
    Reply<xcb_generic_error_t> error(xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    if (error) throw std::runtime_error("cannot watch the root window");
}

WindowManagerState::~WindowManagerState() { xcb_disconnect(connection_); }

// The 0 lets the server create an atom that does not exist yet, so XCB_ATOM_NONE comes back only
// when the request fails.
xcb_atom_t WindowManagerState::Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_window_t> WindowManagerState::WindowList(const char* property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, Atom(property), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    // A property that is not set has format 0 and gives an empty list.
    if (!reply || reply->format != 32) return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an id takes four: 12 bytes are 3 windows. The request above reads
    // at most 4096 ids.
    return {ids, ids + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<xcb_window_t> WindowManagerState::ClientList() {
    return WindowList("_NET_CLIENT_LIST");
}

std::vector<xcb_window_t> WindowManagerState::StackingOrder() {
    return WindowList("_NET_CLIENT_LIST_STACKING");
}

bool WindowManagerState::IsListed(xcb_window_t window) {
    const auto list = ClientList();
    return std::find(list.begin(), list.end(), window) != list.end();
}

// The stacking list runs from bottom to top, so no other window may appear from this one's place
// onwards. With the list 5, 9, 7, window 9 is topmost of {5} but not of {5, 7}. Others that are
// not listed do not count against it; an unlisted window itself gives false.
bool WindowManagerState::IsTopmostOf(xcb_window_t window, const std::vector<xcb_window_t>& others) {
    const auto stack = StackingOrder();
    const auto at = std::find(stack.begin(), stack.end(), window);
    if (at == stack.end()) return false;
    return std::none_of(others.begin(), others.end(), [&](xcb_window_t other) {
        return std::find(at, stack.end(), other) != stack.end();
    });
}

// WM_STATE is both the name and the type of the property. Its first value is the state, 1 for
// normal and 3 for iconic under ICCCM; a window without the property counts as withdrawn.
WindowManagerState::IcccmState WindowManagerState::StateOf(xcb_window_t window) {
    const xcb_atom_t wmState = Atom("WM_STATE");
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wmState, wmState, 0, 2), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return IcccmState::Withdrawn;
    switch (*static_cast<const uint32_t*>(xcb_get_property_value(reply.get()))) {
        case 1:
            return IcccmState::Normal;
        case 3:
            return IcccmState::Iconic;
        default:
            return IcccmState::Withdrawn;
    }
}

bool WindowManagerState::IsMapped(xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
    // frame gives false.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::pair<std::string, std::string> WindowManagerState::ClassOf(xcb_window_t window) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr));
    if (!reply || reply->format != 8) return {};
    const std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                            static_cast<size_t>(xcb_get_property_value_length(reply.get())));
    // WM_CLASS holds two strings, each ended by a zero byte: "panel\0trayer\0" splits at 5 into
    // "panel" and "trayer", once the last zero is dropped.
    const size_t split = value.find('\0');
    if (split == std::string::npos) return {value, ""};
    std::string className = value.substr(split + 1);
    if (!className.empty() && className.back() == '\0') className.pop_back();
    return {value.substr(0, split), className};
}

std::vector<xcb_window_t> WindowManagerState::Children(xcb_window_t window) {
    Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    // A window destroyed during a walk simply has no children, so the walks below carry on.
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

// Walks the whole tree, because a window manager may have moved the window into a frame below the
// root. A parent comes before its descendants, and the root itself is not tested.
std::vector<xcb_window_t> WindowManagerState::WindowsOfClass(const std::string& className) {
    std::vector<xcb_window_t> found;
    std::function<void(xcb_window_t)> visit = [&](xcb_window_t window) {
        for (xcb_window_t child : Children(window)) {
            if (ClassOf(child).second == className) found.push_back(child);
            visit(child);
        }
    };
    visit(root_);
    return found;
}

// Once the walk enters trayer's panel, inPanel stays true for everything below it, however deeply
// the icon is nested. The walk does not stop at a match, so the last one found wins.
std::optional<xcb_window_t> WindowManagerState::TrayIconWindow(const std::string& instanceName) {
    std::optional<xcb_window_t> icon;
    std::function<void(xcb_window_t, bool)> visit = [&](xcb_window_t window, bool inPanel) {
        for (xcb_window_t child : Children(window)) {
            const auto [instance, className] = ClassOf(child);
            if (inPanel && instance == instanceName && IsMapped(child)) icon = child;
            visit(child, inPanel || (instance == "panel" && className == "trayer"));
        }
    };
    visit(root_, false);
    return icon;
}

std::optional<Rect> WindowManagerState::TrayIcon(const std::string& instanceName) {
    const auto icon = TrayIconWindow(instanceName);
    if (!icon) return std::nullopt;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, *icon), nullptr));
    // Window geometry is relative to the parent, so the icon's corner is translated to root
    // coordinates. A corner at 1800, 4 with size 24 x 24 gives the edges 1800, 4, 1824, 28.
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, *icon, root_, 0, 0), nullptr));
    if (!geometry || !origin) return std::nullopt;
    return Rect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                origin->dst_y + geometry->height};
}

std::optional<Rect> WindowManagerState::WorkArea() {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    // Four values per desktop: x, y, width and height; only the first desktop's are read. 0, 30,
    // 1920, 1050 becomes the edges 0, 30, 1920, 1080.
    const auto* v = static_cast<const int32_t*>(xcb_get_property_value(reply.get()));
    return Rect{v[0], v[1], v[0] + v[2], v[1] + v[3]};
}

Point WindowManagerState::Pointer() {
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    return reply ? Point{reply->root_x, reply->root_y} : Point{};
}

// Empties the event queue without blocking and adds to framed_, which is never reduced: a window
// moved back to the root stays in the set.
std::set<xcb_window_t> WindowManagerState::FramedWindows() {
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared.
        if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY) continue;
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event.get());
        if (reparent->parent != root_) framed_.insert(reparent->window);
    }
    return framed_;
}
