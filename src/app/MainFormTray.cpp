// Hiding the main window to the notification area and showing it again: the first
// showing that arms the icon, the icon itself, the minimise command, the hand-over
// of a second start and the start switch.
#include "app/MainFormUnit.h"

#include <QApplication>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <chrono>

namespace {
// How long the window manager gets to let go of the hidden window.
constexpr std::chrono::milliseconds kWithdrawalTime{500};
}  // namespace

void TfrmPMDMain::FormShow() {
    if (FirstShowDone) return;
    RegisterHotkeys();
    triProgramIcon->show();
    connect(triProgramIcon, &QSystemTrayIcon::activated, this,
            &TfrmPMDMain::triProgramIconMouseDown);
    FirstShowDone = true;
}

void TfrmPMDMain::FormPaint() {
    // Hidden only once the first picture of the window has reached the screen.
    if (firstPaintPending_ && StartedMinimized())
        QMetaObject::invokeMethod(this, &TfrmPMDMain::HideMainWindow, Qt::QueuedConnection);
    firstPaintPending_ = false;
}

void TfrmPMDMain::MinimizeClick() {
    NormaliseSelection();
    Editor.Selecting = false;
    Editor.Drawing = false;
    UpdateCommandState();
    HideMainWindow();
}

// A hidden window withdraws from the screen and from the taskbar. Its only ways
// back are the icon and a second start, so where no notification area can hold the
// icon, the window is minimised instead and stays on the taskbar.
void TfrmPMDMain::HideMainWindow() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        WithdrawWindow();
    else if (isVisible() && !isMinimized())
        platform_.desktop->MinimizeWindow(NativeWindow());
}

void TfrmPMDMain::WithdrawWindow() {
    WindowManagerFrame();  // known only while the window is managed
    hide();
    withdrawalPending_ = true;
}

// The frame the window manager puts around the window: as it is while the window is
// shown, as it was when it was last shown otherwise.
QMargins TfrmPMDMain::WindowManagerFrame() {
    if (isVisible()) {
        const QRect inner = geometry();
        const QRect outer = frameGeometry();
        wmFrame_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    return wmFrame_;
}

// The window manager lets go of a hidden window a little after the hiding and then
// reports where the window was. The toolkit takes such reports in whenever it next
// handles events, even after the window has been placed anew and shown again, and
// would then move it back. So before the window is placed or shown again, those
// reports are waited for and taken in, and nothing else: no input, timer or socket.
void TfrmPMDMain::CatchUpWithWithdrawal() {
    if (!withdrawalPending_) return;
    withdrawalPending_ = false;
    platform_.desktop->WaitForWithdrawal(NativeWindow(), kWithdrawalTime);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

void TfrmPMDMain::RestoreClick() {
    CatchUpWithWithdrawal();
    // Only the minimised flag goes; a maximised window comes back maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // Showing a hidden window runs this once more, nested, from the show notification;
    // the nested run finds the window shown, which notifies nothing, so it ends there.
    show();
    raise();
    activateWindow();
    // Hidden and shown again before the window system has reported the hiding, the
    // window keeps the input focus throughout, but the toolkit's widgets let go of it
    // when hidden: they are told again that their window is the active one.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

void TfrmPMDMain::WMShowWindow(bool shown) {
    if (shown && FirstShowDone) RestoreClick();
}

void TfrmPMDMain::triProgramIconMouseDown(QSystemTrayIcon::ActivationReason reason) {
    // A press of the left, right or middle button; the second press of a double
    // click does not count again.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context &&
        reason != QSystemTrayIcon::MiddleClick)
        return;
    if (isVisible() && !isMinimized())
        MinimizeClick();
    else
        RestoreClick();
}

void TfrmPMDMain::actHideToTrayExecute() { MinimizeClick(); }

void TfrmPMDMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
    // Our own showing of the window, not the window manager's mapping of it again
    // after a minimise.
    if (!event->spontaneous()) WMShowWindow(true);
}

void TfrmPMDMain::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    FormPaint();
}

// The window manager's minimise (title-bar button or window menu) hides the window
// instead. Its restoring of a minimised window, where there is no tray, maps and
// activates the window itself; asking for that once more here could undo a minimise
// that follows at once.
void TfrmPMDMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !FirstShowDone) return;
    const bool wasMinimized =
        static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (!wasMinimized && isMinimized()) MinimizeClick();
}
