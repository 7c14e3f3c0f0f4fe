#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

// Gives the clipboard's content that Qt holds for the program to the desktop's clipboard
// manager (the owner of the CLIPBOARD_MANAGER selection) while the program can still
// answer, by the freedesktop clipboard-manager rule: convert CLIPBOARD_MANAGER to
// SAVE_TARGETS, answer the manager's requests for every target until it says it is done,
// then let go of the clipboard so that the manager serves it.
//
// Qt makes the same request when its connection to the X server closes, but by then it
// refuses the incremental transfer (INCR) that anything larger than one X request needs,
// and answers the manager's request for such a target with property None: a 4K picture
// (its PNG more than the server's 16 MB request limit) would be lost. Here the event loop
// still runs, so Qt sends large targets in pieces as it does for any reader; once we no
// longer own the clipboard, Qt's own request at exit does not happen.
class X11ClipboardHandOver : public QAbstractNativeEventFilter {
public:
    X11ClipboardHandOver(xcb_connection_t* connection, xcb_window_t root);
    ~X11ClipboardHandOver() override;
    X11ClipboardHandOver(const X11ClipboardHandOver&) = delete;
    X11ClipboardHandOver& operator=(const X11ClipboardHandOver&) = delete;

    // Hands the clipboard over when we own it and a manager runs. The wait ends when the
    // manager answers, or when it has asked for nothing within `idleLimit`; true when the
    // manager took the content.
    bool Run(std::chrono::milliseconds idleLimit);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_atom_t Atom(const char* name) const;
    xcb_window_t SelectionOwner(xcb_atom_t selection) const;
    void ReleaseClipboardIfStillHeldBy(xcb_window_t owner);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t requestor_ = XCB_NONE;
    xcb_window_t clipboardOwner_ = XCB_NONE;  // Qt's window that holds the clipboard
    xcb_atom_t reply_ = XCB_NONE;             // where the manager's answer is announced
    bool saved_ = false;
    QEventLoop loop_;
    QTimer idle_;
};
