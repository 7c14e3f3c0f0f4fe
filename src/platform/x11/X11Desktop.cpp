#include "platform/x11/X11Desktop.h"

#include "platform/x11/X11TextProperty.h"
#include "platform/x11/XcbReply.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool Contains(const Rect& r, Point p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Titles longer than this (in 32-bit units) are cut.
constexpr uint32_t kMaxTitleLength = 4096;
// How deep below a root child the client window is looked for; frames nest two or
// three levels at most.
constexpr int kMaxClientDepth = 8;
// The WM_STATE value of a minimised window.
constexpr uint32_t kIconicState = 3;
// The source indication of a _NET_ACTIVE_WINDOW request made for the user.
constexpr uint32_t kSourcePager = 2;

}  // namespace

X11Desktop::X11Desktop(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {}

Rect X11Desktop::DesktopRect() const {
    // The root window spans every monitor, in device pixels whatever Qt's scaling.
    return OuterGeometry(root_).value_or(Rect{});
}

xcb_atom_t X11Desktop::Atom(const char* name) const {
    if (auto known = atoms_.find(name); known != atoms_.end()) return known->second;
    const xcb_atom_t atom = XcbInternAtom(connection_, name);
    if (atom != XCB_ATOM_NONE) atoms_.emplace(name, atom);
    return atom;
}

WindowHandle X11Desktop::WindowAt(Point p) const {
    WindowHandle rootChild = TopmostRootChildAt(p);
    if (rootChild == 0) return 0;
    // An override-redirect window, or one no window manager manages, has no client
    // below it: it is the top-level window itself.
    WindowHandle client = ClientBelow(rootChild);
    return client ? client : rootChild;
}

WindowHandle X11Desktop::TopmostRootChildAt(Point p) const {
    auto tree = XcbGet(connection_, xcb_query_tree(connection_, root_), xcb_query_tree_reply);
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Ask for all of them at once; one round trip instead of two per window.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(count);
    std::vector<xcb_get_geometry_cookie_t> geometryCookies(count);
    for (int i = 0; i < count; ++i) {
        attributeCookies[i] = xcb_get_window_attributes(connection_, children[i]);
        geometryCookies[i] = xcb_get_geometry(connection_, children[i]);
    }
    WindowHandle found = 0;
    // The children come bottom first; every reply is collected, so none is left over.
    for (int i = count - 1; i >= 0; --i) {
        auto attributes = XcbGet(connection_, attributeCookies[i], xcb_get_window_attributes_reply);
        auto geometry = XcbGet(connection_, geometryCookies[i], xcb_get_geometry_reply);
        if (found || !attributes || !geometry) continue;  // a window that has gone
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const int outerWidth = geometry->width + 2 * geometry->border_width;
        const int outerHeight = geometry->height + 2 * geometry->border_width;
        if (Contains(
                Rect{geometry->x, geometry->y, geometry->x + outerWidth, geometry->y + outerHeight},
                p))
            found = children[i];
    }
    return found;
}

// The first window of `windows` that carries WM_STATE; 0 if none.
WindowHandle X11Desktop::FirstWithWmState(const std::vector<xcb_window_t>& windows) const {
    const xcb_atom_t wmState = Atom("WM_STATE");
    std::vector<xcb_get_property_cookie_t> cookies;
    for (xcb_window_t w : windows)
        cookies.push_back(xcb_get_property(connection_, 0, w, wmState, wmState, 0, 0));
    WindowHandle found = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        auto reply = XcbGet(connection_, cookies[i], xcb_get_property_reply);
        if (!found && reply && reply->type == wmState) found = windows[i];
    }
    return found;
}

bool X11Desktop::IsIconic(WindowHandle w) const {
    const xcb_atom_t wmState = Atom("WM_STATE");
    auto reply = XcbGet(connection_, xcb_get_property(connection_, 0, w, wmState, wmState, 0, 1),
                        xcb_get_property_reply);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == kIconicState;
}

// The window carrying WM_STATE at or below `frame`, searched level by level; 0 if none.
WindowHandle X11Desktop::ClientBelow(WindowHandle frame) const {
    std::vector<xcb_window_t> level{frame};
    for (int depth = 0; depth < kMaxClientDepth && !level.empty(); ++depth) {
        if (WindowHandle client = FirstWithWmState(level)) return client;
        level = ChildrenOf(level);
    }
    return 0;
}

// The children of all the windows, asked for at once.
std::vector<xcb_window_t> X11Desktop::ChildrenOf(const std::vector<xcb_window_t>& windows) const {
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (xcb_window_t w : windows) cookies.push_back(xcb_query_tree(connection_, w));
    std::vector<xcb_window_t> children;
    for (xcb_query_tree_cookie_t cookie : cookies) {
        auto tree = XcbGet(connection_, cookie, xcb_query_tree_reply);
        if (!tree) continue;  // a window that has gone
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        children.insert(children.end(), first, first + xcb_query_tree_children_length(tree.get()));
    }
    return children;
}

std::optional<std::string> X11Desktop::TextProperty(WindowHandle w, xcb_atom_t property) const {
    auto reply = XcbGet(connection_,
                        xcb_get_property(connection_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                         kMaxTitleLength),
                        xcb_get_property_reply);
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
    const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = static_cast<int>(strnlen(value, xcb_get_property_value_length(reply.get())));
    return TextPropertyToUtf8(reply->type, Atom("UTF8_STRING"),
                              std::string_view(value, static_cast<size_t>(length)));
}

std::string X11Desktop::WindowTitle(WindowHandle w) const {
    if (w == 0) return {};
    if (auto title = TextProperty(w, Atom("_NET_WM_NAME"))) return *title;
    return TextProperty(w, XCB_ATOM_WM_NAME).value_or(std::string());
}

// The ancestor of `w` that is a child of the root (w itself for a root child); 0 when
// the window has gone.
WindowHandle X11Desktop::RootChildAncestor(WindowHandle w) const {
    for (int depth = 0; depth < kMaxClientDepth + 1; ++depth) {
        auto tree = XcbGet(connection_, xcb_query_tree(connection_, w), xcb_query_tree_reply);
        if (!tree) return 0;
        if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return w;
        w = tree->parent;
    }
    return 0;
}

std::optional<Rect> X11Desktop::OuterGeometry(WindowHandle w) const {
    // Both asked for before either answer is awaited: one round trip.
    const auto geometryAsked = xcb_get_geometry(connection_, w);
    const auto originAsked = xcb_translate_coordinates(connection_, w, root_, 0, 0);
    auto geometry = XcbGet(connection_, geometryAsked, xcb_get_geometry_reply);
    auto origin = XcbGet(connection_, originAsked, xcb_translate_coordinates_reply);
    if (!geometry || !origin) return std::nullopt;
    const int left = origin->dst_x - geometry->border_width;
    const int top = origin->dst_y - geometry->border_width;
    return Rect{left, top, left + geometry->width + 2 * geometry->border_width,
                top + geometry->height + 2 * geometry->border_width};
}

std::optional<Rect> X11Desktop::WindowRect(WindowHandle w) const {
    if (w == 0) return std::nullopt;
    if (w == root_) return OuterGeometry(w);
    WindowHandle rootChild = RootChildAncestor(w);
    if (rootChild == 0) return std::nullopt;
    // A top-level window takes in the frame the window manager put around it; a
    // control inside a window is just itself.
    if (rootChild == w) return VisibleFrame(w, w);
    const WindowHandle client = ClientBelow(rootChild);
    return client == w ? VisibleFrame(client, rootChild) : OuterGeometry(w);
}

// What the user sees of a top-level window: the client and the frame the window
// manager says it draws around it (_NET_FRAME_EXTENTS), less the shadow a window that
// draws its own frame paints around itself (_GTK_FRAME_EXTENTS). Some managers make the
// frame window larger than what they draw, for borders that take the pointer but show
// nothing; where neither the manager nor the window says anything of a frame, the
// whole frame window counts.
std::optional<Rect> X11Desktop::VisibleFrame(WindowHandle client, WindowHandle rootChild) const {
    const std::optional<Rect> frameWindow = OuterGeometry(rootChild);
    const std::optional<Rect> clientRect = OuterGeometry(client);
    const std::optional<Extents> managerFrame = ExtentsProperty(client, Atom("_NET_FRAME_EXTENTS"));
    const std::optional<Extents> clientShadow = ExtentsProperty(client, Atom("_GTK_FRAME_EXTENTS"));
    if (!frameWindow || !clientRect || (!managerFrame && !clientShadow)) return frameWindow;
    const Extents frame = managerFrame.value_or(Extents{});
    const Extents shadow = clientShadow.value_or(Extents{});
    const Rect visible{clientRect->Left - frame.left + shadow.left,
                       clientRect->Top - frame.top + shadow.top,
                       clientRect->Right + frame.right - shadow.right,
                       clientRect->Bottom + frame.bottom - shadow.bottom};
    // Extents left behind by an earlier manager could reach past the frame window.
    return Rect{std::max(visible.Left, frameWindow->Left), std::max(visible.Top, frameWindow->Top),
                std::min(visible.Right, frameWindow->Right),
                std::min(visible.Bottom, frameWindow->Bottom)};
}

// A property of four cardinals: left, right, top and bottom.
std::optional<X11Desktop::Extents> X11Desktop::ExtentsProperty(WindowHandle w,
                                                               xcb_atom_t property) const {
    auto reply =
        XcbGet(connection_, xcb_get_property(connection_, 0, w, property, XCB_ATOM_CARDINAL, 0, 4),
               xcb_get_property_reply);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return Extents{static_cast<int32_t>(value[0]), static_cast<int32_t>(value[1]),
                   static_cast<int32_t>(value[2]), static_cast<int32_t>(value[3])};
}

// The window the window manager marks active; where none does (no window manager, or
// one that does not publish it), the top-level window that holds the input focus.
WindowHandle X11Desktop::ForegroundWindow() const {
    auto reply = XcbGet(
        connection_,
        xcb_get_property(connection_, 0, root_, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        xcb_get_property_reply);
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply.get()) >= 4) {
        WindowHandle active =
            *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return active != 0 && WindowExists(active) ? active : 0;
    }
    return FocusedTopLevel();
}

WindowHandle X11Desktop::FocusedTopLevel() const {
    auto focus = XcbGet(connection_, xcb_get_input_focus(connection_), xcb_get_input_focus_reply);
    // None and PointerRoot name no window.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root_)
        return 0;
    const WindowHandle rootChild = RootChildAncestor(focus->focus);
    if (rootChild == 0) return 0;
    const WindowHandle client = ClientBelow(rootChild);
    return client ? client : rootChild;
}

WindowHandle X11Desktop::DesktopWindow() const { return root_; }

bool X11Desktop::WindowExists(WindowHandle w) const {
    if (w == 0) return false;
    return XcbGet(connection_, xcb_get_window_attributes(connection_, w),
                  xcb_get_window_attributes_reply) != nullptr;
}

void X11Desktop::ActivateWindow(WindowHandle w) {
    if (w == 0 || w == root_) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    XcbCheck(connection_,
             xcb_configure_window_checked(connection_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above));
    // The window manager restores a minimised window it is asked to activate; a
    // minimised window is only raised.
    if (IsIconic(w)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = kSourcePager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    XcbCheck(connection_, xcb_send_event_checked(connection_, 0, root_,
                                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                                 reinterpret_cast<const char*>(&message)));
}
