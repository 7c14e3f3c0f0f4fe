/*
 * Takes the pointer for a pick and turns raw X button and motion events into PickEvents. The
 * grabber retries until the server grants the pointer, then moves the cursor and the handler into
 * an X11PointerGrab. That object filters the events out of Qt's stream, queues them and passes
 * them to the handler in a later turn of the event loop. Destroying it ends the grab.
 */
#include "platform/x11/X11PointerGrab.h"

#include "platform/x11/X11ToolkitDesktop.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xcb_cursor.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Pauses fall only between attempts, so 40 attempts wait 39 times 25 ms, or 975 ms, with the
// calling thread blocked meanwhile.
constexpr int kGrabAttempts = 40;
constexpr std::chrono::milliseconds kGrabRetryDelay(25);
constexpr uint16_t kGrabEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// X pointer buttons.
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kMiddleButton = 2;
constexpr uint8_t kRightButton = 3;
constexpr uint8_t kLastWheelButton = 7;  // 4 and 5 up and down, 6 and 7 sideways

// Owns one named cursor of the user's cursor theme. When it cannot be loaded the id stays
// XCB_CURSOR_NONE, which a pointer grab accepts, so a missing cursor does not prevent the pick.
class Cursor {
public:
    Cursor(xcb_connection_t* connection, xcb_screen_t* screen, const char* name)
        : connection_(connection) {
        xcb_cursor_context_t* context = nullptr;
        if (xcb_cursor_context_new(connection, screen, &context) < 0) return;
        id_ = xcb_cursor_load_cursor(context, name);
        xcb_cursor_context_free(context);
    }
    ~Cursor() {
        if (id_ != XCB_CURSOR_NONE) xcb_free_cursor(connection_, id_);
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    xcb_cursor_t Id() const { return id_; }

private:
    xcb_connection_t* connection_;
    xcb_cursor_t id_ = XCB_CURSOR_NONE;
};

// Owner events are off (the 0), so the server reports every grabbed event relative to the root
// window, even over our own windows. The filter in X11PointerGrab relies on this when it compares
// the event window with the root.
bool TryGrab(xcb_connection_t* connection, xcb_window_t root, xcb_cursor_t cursor) {
    auto reply =
        XcbGet(connection,
               xcb_grab_pointer(connection, 0, root, kGrabEvents, XCB_GRAB_MODE_ASYNC,
                                XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, cursor, XCB_CURRENT_TIME),
               xcb_grab_pointer_reply);
    // A reply can come and still say AlreadyGrabbed or Frozen.
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

// A granted grab. Its events come to Qt's connection; a native event filter takes
// them away from Qt and hands them to the handler from the event loop, runs of motion
// folded into their last position.
class X11PointerGrab : public QObject, public PointerGrab, public QAbstractNativeEventFilter {
public:
    X11PointerGrab(xcb_connection_t* connection, xcb_window_t root, std::unique_ptr<Cursor> cursor,
                   PointerGrabber::Handler handler)
        : connection_(connection),
          root_(root),
          cursor_(std::move(cursor)),
          handler_(std::move(handler)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11PointerGrab() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        // The cursor is freed after the ungrab request and before the flush, so both requests
        // leave together.
        cursor_.reset();
        // Sent at once: the program may sleep right after a pick.
        xcb_flush(connection_);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events made by another client with SendEvent; it is masked off so
        // that the type compares equal either way.
        switch (event->response_type & ~0x80) {
            case XCB_MOTION_NOTIFY: {
                auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                if (motion->event != root_) return false;
                Queue(PickEvent::Move, Point{motion->root_x, motion->root_y});
                return true;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
                if (button->event != root_) return false;
                const bool press = (event->response_type & ~0x80) == XCB_BUTTON_PRESS;
                // A wheel release maps to no pick event, yet it is still swallowed below so that
                // Qt does not see half of a click.
                if (auto pickEvent = PickEventOfButton(button->detail, press))
                    Queue(*pickEvent, Point{button->root_x, button->root_y});
                return true;
            }
            default:
                return false;
        }
    }

private:
    void Queue(PickEvent event, Point point) {
        // Only a move at the very end of the queue is overwritten, so moves never cross a button
        // event: move, move, press, move becomes move, press, move, with the second position in
        // the first entry.
        if (event == PickEvent::Move && !queue_.empty() && queue_.back().first == PickEvent::Move)
            queue_.back().second = point;
        else
            queue_.emplace_back(event, point);
        // One delivery empties the whole queue, so entries after the first schedule none. A move
        // folded into a lone move does schedule another, which simply finds the queue empty if
        // nothing came in between.
        if (queue_.size() == 1)
            QMetaObject::invokeMethod(this, &X11PointerGrab::Deliver, Qt::QueuedConnection);
    }

    void Deliver() {
        std::vector<std::pair<PickEvent, Point>> events;
        // The queue is emptied before the handler runs, so an event that arrives during a handler
        // call starts a new batch with its own delivery and does not disturb this loop.
        events.swap(queue_);
        for (const auto& [event, point] : events) handler_(event, point);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::unique_ptr<Cursor> cursor_;
    PointerGrabber::Handler handler_;
    std::vector<std::pair<PickEvent, Point>> queue_;
};

}  // namespace

std::optional<PickEvent> PickEventOfButton(uint8_t button, bool press) {
    switch (button) {
        case kLeftButton:
            return press ? PickEvent::LeftDown : PickEvent::LeftUp;
        case kMiddleButton:
            return press ? PickEvent::MiddleDown : PickEvent::MiddleUp;
        case kRightButton:
            return press ? PickEvent::RightDown : PickEvent::RightUp;
        default:
            // Buttons 1 to 3 are handled above, which leaves 4 to 7 for the wheel: pressing 5
            // gives Wheel and releasing it gives nothing, while 8 gives ExtraDown and ExtraUp.
            if (button <= kLastWheelButton)
                return press ? std::optional(PickEvent::Wheel) : std::nullopt;
            return press ? PickEvent::ExtraDown : PickEvent::ExtraUp;
    }
}

X11PointerGrabber::X11PointerGrabber() : connection_(QtXcbConnection()), screen_(QtXcbScreen()) {}

std::unique_ptr<PointerGrab> X11PointerGrabber::Grab(Handler handler) {
    // Created once for all attempts and moved away only when a grab succeeds, which also leaves
    // the loop; the handler is treated the same way.
    auto cursor = std::make_unique<Cursor>(connection_, screen_, "crosshair");
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kGrabRetryDelay);
        if (TryGrab(connection_, screen_->root, cursor->Id()))
            return std::make_unique<X11PointerGrab>(connection_, screen_->root, std::move(cursor),
                                                    std::move(handler));
    }
    // Every attempt failed. The caller gets null and the handler is never called.
    return nullptr;
}
