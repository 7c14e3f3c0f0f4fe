#pragma once

// Whether the program has handled the X events that reached it before now, without a
// sleep: another client changes a property of the root window, which Qt's connection
// watches, and the notice of that change comes to the program behind every event sent to
// it earlier. Once Qt has passed the notice to its event filters and the calls they
// queued have run, the earlier events have been handled too.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "ChildProcess.h"
#include "TestConnection.h"

class EventQueueMarker : public QAbstractNativeEventFilter {
public:
    explicit EventQueueMarker(const TestConnection& probe) : probe_(probe) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~EventQueueMarker() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    EventQueueMarker(const EventQueueMarker&) = delete;
    EventQueueMarker& operator=(const EventQueueMarker&) = delete;

    // Sends the marker and handles Qt's events until it has come through; false if it
    // did not within the time.
    bool PumpUntilHandled(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        seen_ = false;
        SendMarker();
        const bool seen = WaitUntil(
            [this] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                return seen_;
            },
            timeout, std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents();
        return seen;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == probe_.Root() && notify->atom == Atom()) seen_ = true;
        return false;
    }

private:
    xcb_atom_t Atom() {
        if (atom_ == XCB_ATOM_NONE) {
            constexpr std::string_view kName = "PMDS_TEST_EVENT_MARKER";
            auto* reply = xcb_intern_atom_reply(
                probe_.Get(), xcb_intern_atom(probe_.Get(), false, kName.size(), kName.data()),
                nullptr);
            if (reply) atom_ = reply->atom;
            std::free(reply);
        }
        return atom_;
    }

    // The change, then a round trip, so that the server has made the notice before the
    // wait begins.
    void SendMarker() {
        const uint32_t value = ++count_;
        xcb_change_property(probe_.Get(), XCB_PROP_MODE_REPLACE, probe_.Root(), Atom(),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        std::free(
            xcb_get_input_focus_reply(probe_.Get(), xcb_get_input_focus(probe_.Get()), nullptr));
    }

    const TestConnection& probe_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    uint32_t count_ = 0;
    bool seen_ = false;
};
