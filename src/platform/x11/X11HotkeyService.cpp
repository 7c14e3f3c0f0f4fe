#include "platform/x11/X11HotkeyService.h"

#include "platform/x11/XcbReply.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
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
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

uint32_t X11HotkeyService::AddAtom(const std::string& name) {
    const auto reply =
        XcbGet(connection_,
               xcb_intern_atom(connection_, false, static_cast<uint16_t>(name.size()), name.data()),
               xcb_intern_atom_reply);
    return reply ? reply->atom : 0;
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

bool X11HotkeyService::GrabAll(const std::vector<uint8_t>& keycodes, uint16_t modifiers) {
    struct Attempt {
        uint8_t keycode;
        uint16_t modifiers;
        xcb_void_cookie_t cookie;
    };
    std::vector<Attempt> attempts;
    for (uint8_t keycode : keycodes) {
        for (uint16_t locks : LockCombinations(keyboard_.numLockBit)) {
            const auto all = static_cast<uint16_t>(modifiers | locks);
            attempts.push_back({keycode, all,
                                xcb_grab_key_checked(connection_, false, root_, all, keycode,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    std::vector<const Attempt*> taken;
    for (const Attempt& a : attempts) {
        // Refused with BadAccess when another program holds this combination.
        if (XcbCheck(connection_, a.cookie)) taken.push_back(&a);
    }
    if (taken.size() == attempts.size()) return !attempts.empty();
    for (const Attempt* a : taken) xcb_ungrab_key(connection_, a->keycode, root_, a->modifiers);
    xcb_flush(connection_);
    return false;
}

bool X11HotkeyService::Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey) {
    const Keyboard& keyboard = ReadKeyboard();
    const uint16_t modifiers = modifier == HotkeyModifier::Control ? kControlBit
                               : modifier == HotkeyModifier::Alt   ? keyboard.altBit
                                                                   : uint16_t{0};
    if (!GrabAll(keyboard.printKeycodes, modifiers)) return false;
    for (uint8_t keycode : keyboard.printKeycodes) table_.Add(identifier, keycode, modifiers);
    return true;
}

void X11HotkeyService::SetHandler(Handler handler) { handler_ = std::move(handler); }

void X11HotkeyService::DiscardPending() {
    const xcb_get_input_focus_cookie_t marker = xcb_get_input_focus(connection_);
    XcbGet(connection_, marker, xcb_get_input_focus_reply);
    stale_.MarkBefore(marker.sequence);
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEYMAP_NOTIFY) return false;  // the one event without a sequence number
    const bool stale = stale_.IsStale(event->sequence);
    if (type != XCB_KEY_PRESS) return false;
    // A press under our grab comes on the root window; while one of our own menus holds
    // the keyboard, it comes on that menu instead.
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const uint32_t identifier = table_.Match(press->detail, press->state);
    if (identifier == 0) return false;
    if (!stale)
        QMetaObject::invokeMethod(
            &dispatch_,
            [this, identifier] {
                if (handler_) handler_(identifier);
            },
            Qt::QueuedConnection);
    return true;
}
