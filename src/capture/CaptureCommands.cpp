// The capture commands of the main window.
#include "app/MainFormUnit.h"

#include "capture/ScreenShot.h"

#include <chrono>
#include <exception>
#include <utility>

namespace {

using namespace std::chrono_literals;

// How long the other programs get to repaint once the main window is hidden.
constexpr std::chrono::milliseconds kSettleTime = 500ms;
// How long the window manager gets to pass the focus on from the hidden main window,
// and how often it is asked meanwhile.
constexpr std::chrono::milliseconds kFocusHandOverTime = 300ms;
constexpr std::chrono::milliseconds kFocusPollTime = 10ms;

}  // namespace

TfrmPMDMain::CaptureScope::CaptureScope(TfrmPMDMain& f)
    : form(f), errorsInFlight(std::uncaught_exceptions()) {
    ++form.captureDepth_;
}

TfrmPMDMain::CaptureScope::~CaptureScope() {
    if (std::uncaught_exceptions() > errorsInFlight) form.RestoreClick();
    // Hotkeys pressed while the thread slept wait in the queue; they are not served.
    if (--form.captureDepth_ == 0) form.platform_.hotkeys->DiscardPending();
}

void TfrmPMDMain::actCaptureScreenExecute() { CaptureScreen(); }

void TfrmPMDMain::actCaptureWindowExecute() { CaptureWindow(0); }

void TfrmPMDMain::CaptureScreen() {
    CaptureScope capture(*this);
    MinimizeClick();
    platform_.screen->Settle(kSettleTime);
    PushUndo();
    {
        TScreenShot shot(*platform_.screen, *platform_.desktop);
        ShowShot(shot);
    }
    ClearSelection();
    RestoreClick();
}

void TfrmPMDMain::CaptureWindow(WindowId window) {
    CaptureScope capture(*this);
    MinimizeClick();
    if (window == 0) window = PickWindow();
    if (window == 0) {
        RestoreClick();
        return;
    }
    PushUndo();
    platform_.desktop->ActivateWindow(window);
    platform_.screen->Settle(kSettleTime);
    if (!platform_.desktop->WindowExists(window)) {
        RestoreClick();
        return;
    }
    TScreenShot shot(*platform_.screen, *platform_.desktop, window);
    // Gone right after the check, the window gave no rectangle: the same as gone before.
    if (shot.Empty() && !platform_.desktop->WindowExists(window)) {
        RestoreClick();
        return;
    }
    ShowShot(shot);
    ClearSelection();
    RestoreClick();
}

void TfrmPMDMain::CaptureCurrentWindow() {
    CaptureScope capture(*this);
    MinimizeClick();
    WindowId window = ForegroundWindowOnceHidden();
    if (window == 0) window = platform_.desktop->DesktopWindow();
    CaptureWindow(window);
}

WindowId TfrmPMDMain::ForegroundWindowOnceHidden() {
    // The window manager passes the focus on when it learns that the main window is
    // gone, a little after the hide; until then the main window is still the foreground.
    const auto self = static_cast<WindowId>(winId());
    const auto end = std::chrono::steady_clock::now() + kFocusHandOverTime;
    WindowId foreground = platform_.desktop->ForegroundWindow();
    while (foreground == self && std::chrono::steady_clock::now() < end) {
        platform_.screen->Settle(kFocusPollTime);
        foreground = platform_.desktop->ForegroundWindow();
    }
    return foreground == self ? 0 : foreground;
}

void TfrmPMDMain::ShowShot(TScreenShot& shot) {
    // The shot is freed right after this, so the view takes its pixels rather than a copy.
    imgScreenShot->Bitmap() = std::exchange(static_cast<Bitmap32&>(shot), Bitmap32());
    SetImageShown(true, false);
}
