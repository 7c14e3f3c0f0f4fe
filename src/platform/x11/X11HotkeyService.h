#pragma once

#include "platform/HotkeyService.h"
#include "platform/x11/X11KeyGrabs.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <optional>
#include <set>
#include <vector>

// Hotkeys as passive key grabs on the root window of an X server. The key presses come
// through Qt's event processing, where a native event filter picks them out.
//
// A chord is grabbed twice: with a core grab and with an XInput 2 grab (for all master
// keyboards). The server refuses a grab only when another client holds one of the same
// kind, and the two kinds never refuse each other: a desktop that takes its keys with
// XInput 2 (GNOME's) and we with core grabs would both seem to hold Print, and whichever
// grabbed last would get the key. Holding both kinds makes the outcome certain: either
// we hold the chord and later grabs of it are refused, or ours is refused and the chord
// is absent.
class X11HotkeyService : public HotkeyService, public QAbstractNativeEventFilter {
public:
    X11HotkeyService(xcb_connection_t* connection, xcb_window_t root);
    ~X11HotkeyService() override;

    uint32_t AddAtom(const std::string& name) override;
    bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) override;
    void SetHandler(Handler handler) override;
    bool Held(uint32_t identifier) const override;
    // An X server never takes a passive grab back: the held state is Register's answer.
    void SetHeldChangedHandler(HeldChangedHandler) override {}
    void DiscardPending() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Keyboard {
        std::vector<uint8_t> printKeycodes;
        uint16_t numLockBit = 0;
        uint16_t altBit = kMod1Bit;
    };
    const Keyboard& ReadKeyboard();
    // One passive grab: a key under one full modifier state, locks included.
    struct KeyGrab {
        uint8_t keycode;
        uint16_t state;
    };
    std::vector<KeyGrab> GrabsOf(const std::vector<uint8_t>& keycodes, uint16_t modifiers) const;
    // Grabs each key with the modifiers under every lock combination, with both kinds of
    // grab. True when the chord itself (no lock on) is ours; a lock variant that another
    // program holds is left to it.
    bool GrabAll(const std::vector<uint8_t>& keycodes, uint16_t modifiers);
    // Whether each grab was granted.
    std::vector<bool> GrabCore(const std::vector<KeyGrab>& grabs);
    std::vector<bool> GrabXInput2(const std::vector<KeyGrab>& grabs);
    // Gives back both kinds of grab; the server ignores what is not ours.
    void Ungrab(const KeyGrab& grab);
    // The key press of a core or an XInput 2 key event, or nothing for other events.
    struct KeyPress {
        uint8_t keycode;
        uint16_t state;
    };
    std::optional<KeyPress> KeyPressOf(const xcb_generic_event_t* event) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    Keyboard keyboard_;
    bool keyboardRead_ = false;
    uint8_t xinputOpcode_ = 0;  // 0 when the server has no XInput 2
    HotkeyTable table_;
    std::set<uint32_t> held_;
    std::vector<uint16_t> grabbedModifiers_;  // of the Print keys, given back at the end
    StaleEventFilter stale_;
    uint64_t generation_ = 0;  // counts DiscardPending; a queued call of an older one is dropped
    Handler handler_;
    QObject dispatch_;  // queued calls to the handler die with it
};
