#pragma once

#include "platform/PointerGrab.h"

#include <QTimer>

// Pointer grabs for tests without an X server: a test sends the events itself.
class FakePointerGrabber : public PointerGrabber {
public:
    // Whether Grab grants the grab, as if no other program held the pointer.
    bool grantGrab = true;
    // Called from the event loop once a grab has been granted, with its handler.
    std::function<void(const Handler&)> onGrab;
    int grabsGranted = 0;
    bool held = false;

    std::unique_ptr<PointerGrab> Grab(Handler handler) override {
        if (!grantGrab) return nullptr;
        ++grabsGranted;
        if (onGrab) QTimer::singleShot(0, [this, handler] { onGrab(handler); });
        return std::make_unique<Grant>(held);
    }

private:
    class Grant : public PointerGrab {
    public:
        explicit Grant(bool& held) : held_(held) { held_ = true; }
        ~Grant() override { held_ = false; }

    private:
        bool& held_;
    };
};
