// The window picker of the main window: the user clicks the window to capture.
#include "capture/WindowPicker.h"

#include "app/MainFormUnit.h"
#include "capture/WindowSelectHintUnit.h"

#include <QEventLoop>
#include <QLabel>

namespace {

// Ends a pick on every way out of PickWindow: the grab is released and the hint
// window destroyed, so the state is idle again.
class PickSession {
public:
    explicit PickSession(TfrmPMDMain& form) : form_(form) {}
    ~PickSession() {
        form_.MouseHook.reset();
        delete form_.PickHint;
        form_.PickHint = nullptr;
        form_.MouseHandler = nullptr;
    }
    PickSession(const PickSession&) = delete;
    PickSession& operator=(const PickSession&) = delete;

private:
    TfrmPMDMain& form_;
};

// The top-level window under the point; the root window over the bare desktop.
WindowId TopLevelWindowAt(const Desktop& desktop, int x, int y) {
    WindowId window = desktop.WindowAt(Point{x, y});
    return window ? window : desktop.DesktopWindow();
}

}  // namespace

Point ClampToDesktop(Point p, const Rect& desktop) {
    if (p.X < desktop.Left) p.X = desktop.Left;
    if (p.Y < desktop.Top) p.Y = desktop.Top;
    if (p.X > desktop.Right - 1) p.X = desktop.Right - 1;
    if (p.Y > desktop.Bottom - 1) p.Y = desktop.Bottom - 1;
    return p;
}

bool MouseHookProc(PickEvent event, Point point, const Rect& desktop) {
    if (!frmPMDMain || !frmPMDMain->MouseHandler) return false;
    const Point clamped = ClampToDesktop(point, desktop);
    return (frmPMDMain->*(frmPMDMain->MouseHandler))(event, clamped.X, clamped.Y);
}

WindowId TfrmPMDMain::PickWindow() {
    // The pick state exists once: a pick asked for while one runs (from a hotkey
    // dispatched by the pick's own event loop) is refused as cancelled.
    if (PickRunning()) return 0;
    PickSession session(*this);

    PickHint = new TfrmWindowSelectHint(*platform_.desktop);
    PickHint->show();
    PickHint->raise();
    PickHint->activateWindow();
    MouseHandler = &TfrmPMDMain::PickMouseEvent;
    PickedWindow = 0;
    PickDone = false;

    QEventLoop loop;
    if (platform_.pointerGrabber)
        MouseHook = platform_.pointerGrabber->Grab([this, &loop](PickEvent event, Point point) {
            if (PickDone) return;  // events that were queued behind the ending release
            MouseHookProc(event, point, platform_.desktop->DesktopRect());
            if (PickDone) loop.quit();
        });
    // Without the grab no event could ever end the pick: it ends as cancelled.
    if (MouseHook) loop.exec();  // sleeps until the next event; ends early when the program quits
    return PickDone ? PickedWindow : 0;
}

bool TfrmPMDMain::PickMouseEvent(PickEvent event, int x, int y) {
    const Desktop& desktop = *platform_.desktop;
    switch (event) {
        case PickEvent::Move:
            if (PickHint)
                PickHint->Label3->setText(
                    QString::fromStdString(desktop.WindowTitle(TopLevelWindowAt(desktop, x, y))));
            return false;
        case PickEvent::LeftUp:
            PickedWindow = TopLevelWindowAt(desktop, x, y);
            PickDone = true;
            return true;
        case PickEvent::RightUp:
            PickedWindow = 0;
            PickDone = true;
            return true;
        default:
            return true;
    }
}
