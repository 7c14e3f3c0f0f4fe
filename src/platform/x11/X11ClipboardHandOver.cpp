#include "platform/x11/X11ClipboardHandOver.h"

#include "platform/x11/XcbReply.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>

namespace {

constexpr std::chrono::seconds kLetGoLimit{2};

}  // namespace

X11ClipboardHandOver::X11ClipboardHandOver(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {
    idle_.setSingleShot(true);
    QObject::connect(&idle_, &QTimer::timeout, &loop_, &QEventLoop::quit);
}

X11ClipboardHandOver::~X11ClipboardHandOver() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    if (requestor_ != XCB_NONE) {
        xcb_destroy_window(connection_, requestor_);
        xcb_flush(connection_);
    }
}

bool X11ClipboardHandOver::Run(std::chrono::milliseconds idleLimit) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard()) return false;
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER");
    if (SelectionOwner(manager) == XCB_NONE) return false;
    clipboardOwner_ = SelectionOwner(Atom("CLIPBOARD"));
    reply_ = Atom("_PMDS_SAVE_TARGETS");

    requestor_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_convert_selection(connection_, requestor_, manager, Atom("SAVE_TARGETS"), reply_,
                          XCB_CURRENT_TIME);
    xcb_flush(connection_);
    idle_.start(idleLimit);
    loop_.exec();
    idle_.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (!saved_) return false;

    ReleaseClipboardIfStillHeldBy(clipboardOwner_);
    // Qt learns that it lost the clipboard from the server's SelectionClear; until it has,
    // it would ask the manager to save once more at exit.
    const QDeadlineTimer letGo(kLetGoLimit);
    while (clipboard->ownsClipboard() && !letGo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return true;
}

// Every request of the manager and every step of a piecewise transfer shows that it is
// still at work; its answer to our request ends the wait.
bool X11ClipboardHandOver::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
        case XCB_SELECTION_REQUEST:
        case XCB_PROPERTY_NOTIFY:
            idle_.start();
            return false;
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify->requestor != requestor_) return false;
            saved_ = notify->property == reply_;
            loop_.quit();
            return true;
        }
        default:
            return false;
    }
}

xcb_atom_t X11ClipboardHandOver::Atom(const char* name) const {
    return XcbInternAtom(connection_, name);
}

xcb_window_t X11ClipboardHandOver::SelectionOwner(xcb_atom_t selection) const {
    const auto reply = XcbGet(connection_, xcb_get_selection_owner(connection_, selection),
                              xcb_get_selection_owner_reply);
    return reply ? reply->owner : XCB_NONE;
}

// A manager that has already taken the clipboard keeps it: the test of the owner and the
// release happen with the server grabbed, so nothing comes between them.
void X11ClipboardHandOver::ReleaseClipboardIfStillHeldBy(xcb_window_t owner) {
    const xcb_atom_t clipboard = Atom("CLIPBOARD");
    xcb_grab_server(connection_);
    if (SelectionOwner(clipboard) == owner)
        xcb_set_selection_owner(connection_, XCB_NONE, clipboard, XCB_CURRENT_TIME);
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
}
