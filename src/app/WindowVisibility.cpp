#include "app/WindowVisibility.h"

#include "platform/Desktop.h"

#include <QApplication>
#include <QMainWindow>
#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <chrono>

namespace {
// How long the window manager gets to let go of the hidden window.
constexpr std::chrono::milliseconds kWithdrawalTime{500};
}  // namespace

WindowVisibility::WindowVisibility(QMainWindow& window, std::function<QWindow&()> nativeWindow,
                                   QSystemTrayIcon& trayIcon, Desktop& desktop)
    : window_(window),
      nativeWindow_(std::move(nativeWindow)),
      trayIcon_(trayIcon),
      desktop_(desktop) {}

void WindowVisibility::windowShown(const QShowEvent& event) {
    if (!firstShowDone_) {
        emit firstShown();
        trayIcon_.show();
        connect(&trayIcon_, &QSystemTrayIcon::activated, this, &WindowVisibility::trayIconPressed);
        firstShowDone_ = true;
    }
    // Our own showing of the window, not the window manager's mapping of it again
    // after a minimise.
    if (!event.spontaneous()) showRequested(true);
}

void WindowVisibility::windowPainted() {
    // Hidden only once the first picture of the window has reached the screen.
    if (firstPaintPending_ && startedMinimized_)
        QMetaObject::invokeMethod(this, &WindowVisibility::hideWindow, Qt::QueuedConnection);
    firstPaintPending_ = false;
}

void WindowVisibility::hideToTray() {
    emit aboutToHide();
    hideWindow();
}

// A hidden window withdraws from the screen and from the taskbar. Its only ways
// back are the icon and a second start, so where no notification area can hold the
// icon, the window is minimised instead and stays on the taskbar, if the window manager
// can minimise it; else it withdraws all the same and a second start brings it back.
void WindowVisibility::hideWindow() {
    if (QSystemTrayIcon::isSystemTrayAvailable() || !desktop_.CanMinimize(nativeWindow_()))
        withdraw();
    else if (window_.isVisible() && !window_.isMinimized())
        desktop_.MinimizeWindow(nativeWindow_());
}

// Hidden for a shot, the window withdraws whether a notification area is there or not:
// a minimised window may stay on the screen where no window manager, or one that does
// not minimise, takes it away, and a compositing manager may play an animation of the
// minimise into the shot. Where a compositing manager draws the screen, the shot waits
// until it draws the screen without the window.
void WindowVisibility::hideForCapture() {
    emit aboutToHide();
    desktop_.HideFromScreen(
        nativeWindow_(), [this] { withdraw(); }, kWithdrawalTime);
}

void WindowVisibility::withdraw() {
    windowManagerFrame();  // known only while the window is managed
    placeBeforeWithdrawal_ = window_.geometry();
    window_.hide();
    withdrawalPending_ = true;
}

// The frame the window manager puts around the window: as it is while the window is
// shown, as it was when it was last shown otherwise.
QMargins WindowVisibility::windowManagerFrame() {
    if (window_.isVisible()) {
        const QRect inner = window_.geometry();
        const QRect outer = window_.frameGeometry();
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
void WindowVisibility::catchUpWithWithdrawal() {
    if (!withdrawalPending_) return;
    withdrawalPending_ = false;
    desktop_.WaitForWithdrawal(nativeWindow_(), kWithdrawalTime);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    // Some report another place than the window had (mutter, for a framed window):
    // the window keeps its own.
    if (window_.geometry() != placeBeforeWithdrawal_) window_.setGeometry(placeBeforeWithdrawal_);
}

// Growing to new limits takes a maximised window out of its maximised state at the
// window manager; asked for that state again once shown, it fills the screen under its
// new limits.
void WindowVisibility::showMaximizedAgain() {
    withdraw();
    catchUpWithWithdrawal();
    window_.show();
    desktop_.MaximizeWindow(nativeWindow_());
}

void WindowVisibility::restore() {
    catchUpWithWithdrawal();
    // Only the minimised flag goes; a maximised window comes back maximised.
    if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    // Showing a hidden window runs this once more, nested, from the show notification;
    // the nested run finds the window shown, which notifies nothing, so it ends there.
    window_.show();
    window_.raise();
    window_.activateWindow();
    // Hidden and shown again before the window system has reported the hiding, the
    // window keeps the input focus throughout, but the toolkit's widgets let go of it
    // when hidden: they are told again that their window is the active one.
    if (QGuiApplication::focusWindow() == window_.windowHandle() &&
        QApplication::activeWindow() != &window_)
        QApplication::setActiveWindow(&window_);
}

void WindowVisibility::showRequested(bool shown) {
    if (shown && firstShowDone_) restore();
}

void WindowVisibility::trayIconPressed(QSystemTrayIcon::ActivationReason reason) {
    // A press of the left, right or middle button; the second press of a double
    // click does not count again.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context &&
        reason != QSystemTrayIcon::MiddleClick)
        return;
    if (window_.isVisible() && !window_.isMinimized())
        hideToTray();
    else
        restore();
}

// The window manager's minimise (title-bar button or window menu) hides the window
// instead. Its restoring of a minimised window, where there is no tray, maps and
// activates the window itself; asking for that once more here could undo a minimise
// that follows at once.
void WindowVisibility::windowChanged(const QEvent& event) {
    if (event.type() != QEvent::WindowStateChange || !firstShowDone_) return;
    const bool wasMinimized =
        static_cast<const QWindowStateChangeEvent&>(event).oldState() & Qt::WindowMinimized;
    if (!wasMinimized && window_.isMinimized()) hideToTray();
}
