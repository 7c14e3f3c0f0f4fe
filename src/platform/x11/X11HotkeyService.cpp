#include "platform/x11/X11HotkeyService.h"

#include "platform/x11/XcbReply.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#include <QCoreApplication>

#include <utility>

namespace {

struct KeySymbolsFree {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// Every keycode that produces the keysym; the list the server's keymap gives.
std::vector<uint8_t> KeycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::vector<uint8_t> keycodes;
    XcbReply<xcb_keycode_t> list(xcb_key_symbols_get_keycode(symbols, keysym));
    for (const xcb_keycode_t* k = list.get(); k && *k != XCB_NO_SYMBOL; ++k) keycodes.push_back(*k);
    return keycodes;
}

}  // namespace

X11HotkeyService::X11HotkeyService(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection_, &xcb_input_id);
    if (xinput && xinput->present) xinputOpcode_ = xinput->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService() {
    // The connection lives as long as the application.
    if (!QCoreApplication::instance()) return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (uint16_t modifiers : grabbedModifiers_)
        for (const KeyGrab& grab : GrabsOf(keyboard_.printKeycodes, modifiers)) Ungrab(grab);
    xcb_flush(connection_);
}

uint32_t X11HotkeyService::AddAtom(const std::string& name) {
    return XcbInternAtom(connection_, name);
}

const X11HotkeyService::Keyboard& X11HotkeyService::ReadKeyboard() {
    if (keyboardRead_) return keyboard_;
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> symbols(xcb_key_symbols_alloc(connection_));
    keyboard_.printKeycodes = KeycodesOf(symbols.get(), XK_Print);
    const auto mapping =
        XcbGet(connection_, xcb_get_modifier_mapping(connection_), xcb_get_modifier_mapping_reply);
    if (mapping) {
        const std::span<const uint8_t> rows(
            xcb_get_modifier_mapping_keycodes(mapping.get()),
            xcb_get_modifier_mapping_keycodes_length(mapping.get()));
        const int perModifier = mapping->keycodes_per_modifier;
        keyboard_.numLockBit =
            ModifierBitOf(rows, perModifier, KeycodesOf(symbols.get(), XK_Num_Lock));
        std::vector<uint8_t> alt = KeycodesOf(symbols.get(), XK_Alt_L);
        for (uint8_t k : KeycodesOf(symbols.get(), XK_Alt_R)) alt.push_back(k);
        if (const uint16_t altBit = ModifierBitOf(rows, perModifier, alt))
            keyboard_.altBit = altBit;
    }
    table_.SetNumLockBit(keyboard_.numLockBit);
    keyboardRead_ = true;
    return keyboard_;
}

std::vector<X11HotkeyService::KeyGrab> X11HotkeyService::GrabsOf(
    const std::vector<uint8_t>& keycodes, uint16_t modifiers) const {
    std::vector<KeyGrab> grabs;
    for (uint8_t keycode : keycodes)
        for (uint16_t locks : LockCombinations(keyboard_.numLockBit))
            grabs.push_back({keycode, static_cast<uint16_t>(modifiers | locks)});
    return grabs;
}

bool X11HotkeyService::GrabAll(const std::vector<uint8_t>& keycodes, uint16_t modifiers) {
    const std::vector<KeyGrab> grabs = GrabsOf(keycodes, modifiers);
    const std::vector<bool> core = GrabCore(grabs);
    const std::vector<bool> xinput2 = GrabXInput2(grabs);
    const auto ours = [&](size_t i) { return core[i] && xinput2[i]; };
    bool chordOurs = !grabs.empty();
    for (size_t i = 0; i < grabs.size(); ++i)
        if (grabs[i].state == modifiers && !ours(i)) chordOurs = false;
    // A lock variant that another program holds in either way stays wholly its own; the
    // chord itself held elsewhere leaves us none. Ungrabbing touches only our grabs.
    for (size_t i = 0; i < grabs.size(); ++i)
        if (!chordOurs || !ours(i)) Ungrab(grabs[i]);
    xcb_flush(connection_);
    return chordOurs;
}

std::vector<bool> X11HotkeyService::GrabCore(const std::vector<KeyGrab>& grabs) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const KeyGrab& grab : grabs)
        cookies.push_back(xcb_grab_key_checked(connection_, false, root_, grab.state, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::vector<bool> granted;
    // Refused with BadAccess when another program holds this combination.
    for (xcb_void_cookie_t cookie : cookies) granted.push_back(XcbCheck(connection_, cookie));
    return granted;
}

std::vector<bool> X11HotkeyService::GrabXInput2(const std::vector<KeyGrab>& grabs) {
    // Without XInput 2 nobody can hold a chord that way.
    if (xinputOpcode_ == 0) return std::vector<bool>(grabs.size(), true);
    const uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
    std::vector<xcb_input_xi_passive_grab_device_cookie_t> cookies;
    for (const KeyGrab& grab : grabs) {
        const uint32_t state = grab.state;
        cookies.push_back(xcb_input_xi_passive_grab_device(
            connection_, XCB_CURRENT_TIME, root_, XCB_CURSOR_NONE, grab.keycode,
            XCB_INPUT_DEVICE_ALL_MASTER, 1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
            XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
            XCB_INPUT_GRAB_OWNER_NO_OWNER, &mask, &state));
    }
    std::vector<bool> granted;
    for (auto cookie : cookies) {
        // The reply lists the state when another client holds it. A request the server
        // refused outright tells nothing about other clients.
        const auto reply = XcbGet(connection_, cookie, xcb_input_xi_passive_grab_device_reply);
        granted.push_back(!reply || reply->num_modifiers == 0);
    }
    return granted;
}

void X11HotkeyService::Ungrab(const KeyGrab& grab) {
    xcb_ungrab_key(connection_, grab.keycode, root_, grab.state);
    if (xinputOpcode_ == 0) return;
    const uint32_t state = grab.state;
    xcb_input_xi_passive_ungrab_device(connection_, root_, grab.keycode,
                                       XCB_INPUT_DEVICE_ALL_MASTER, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                                       &state);
}

bool X11HotkeyService::Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey) {
    const Keyboard& keyboard = ReadKeyboard();
    const uint16_t modifiers = modifier == HotkeyModifier::Control ? kControlBit
                               : modifier == HotkeyModifier::Alt   ? keyboard.altBit
                                                                   : uint16_t{0};
    if (!GrabAll(keyboard.printKeycodes, modifiers)) return false;
    for (uint8_t keycode : keyboard.printKeycodes) table_.Add(identifier, keycode, modifiers);
    held_.insert(identifier);
    grabbedModifiers_.push_back(modifiers);
    return true;
}

bool X11HotkeyService::Held(uint32_t identifier) const { return held_.count(identifier) != 0; }

void X11HotkeyService::SetHandler(Handler handler) { handler_ = std::move(handler); }

void X11HotkeyService::DiscardPending() {
    const xcb_get_input_focus_cookie_t marker = xcb_get_input_focus(connection_);
    XcbGet(connection_, marker, xcb_get_input_focus_reply);
    stale_.MarkBefore(marker.sequence);
    // Toolkit waits that leave input events queued still pass XInput 2 key events (not
    // input to the toolkit): a press may have been seen already, its call not yet run.
    ++generation_;
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEYMAP_NOTIFY) return false;  // the one event without a sequence number
    const bool stale = stale_.IsStale(event->sequence);
    // A press under our grab comes on the root window; while one of our own menus holds
    // the keyboard, it comes on that menu instead.
    const std::optional<KeyPress> press = KeyPressOf(event);
    if (!press) return false;
    const uint32_t identifier = table_.Match(press->keycode, press->state);
    if (identifier == 0) return false;
    if (!stale)
        QMetaObject::invokeMethod(
            &dispatch_,
            [this, identifier, generation = generation_] {
                if (generation == generation_ && handler_) handler_(identifier);
            },
            Qt::QueuedConnection);
    return true;
}

// Which of our two grabs of a chord the server activates is its choice: the press comes
// as a core or as an XInput 2 event.
std::optional<X11HotkeyService::KeyPress> X11HotkeyService::KeyPressOf(
    const xcb_generic_event_t* event) const {
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEY_PRESS) {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        return KeyPress{press->detail, press->state};
    }
    if (type != XCB_GE_GENERIC || xinputOpcode_ == 0) return std::nullopt;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != xinputOpcode_ || generic->event_type != XCB_INPUT_KEY_PRESS)
        return std::nullopt;
    const auto* press = reinterpret_cast<const xcb_input_key_press_event_t*>(event);
    return KeyPress{static_cast<uint8_t>(press->detail),
                    static_cast<uint16_t>(press->mods.effective & kAllModifierBits)};
}
