#pragma once

#include "platform/HotkeyService.h"
#include "platform/x11/X11KeyGrabs.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <vector>

// Hotkeys as passive key grabs on the root window of an X server. The key presses come
// through Qt's event processing, where a native event filter picks them out.
class X11HotkeyService : public HotkeyService, public QAbstractNativeEventFilter {
public:
    X11HotkeyService(xcb_connection_t* connection, xcb_window_t root);
    ~X11HotkeyService() override;

    uint32_t AddAtom(const std::string& name) override;
    bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) override;
    void SetHandler(Handler handler) override;
    void DiscardPending() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Keyboard {
        std::vector<uint8_t> printKeycodes;
        uint16_t numLockBit = 0;
        uint16_t altBit = kMod1Bit;
    };
    const Keyboard& ReadKeyboard();
    // Grabs each key with the modifiers under every lock combination; all or none.
    bool GrabAll(const std::vector<uint8_t>& keycodes, uint16_t modifiers);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    Keyboard keyboard_;
    bool keyboardRead_ = false;
    HotkeyTable table_;
    StaleEventFilter stale_;
    Handler handler_;
    QObject dispatch_;  // queued calls to the handler die with it
};
