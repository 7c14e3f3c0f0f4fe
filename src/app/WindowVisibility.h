#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>

class Desktop;
class QEvent;
class QMainWindow;
class QShowEvent;
class QWindow;

// Hides the main window to the notification area and shows it again: the first showing
// that arms the icon, the icon's button presses, the hide command with its fallback where
// no notification area can hold the icon, the hand-over of a second start, the start
// switch "minimized" and the catch-up with the window manager after a withdrawal.
class WindowVisibility : public QObject {
    Q_OBJECT
public:
    // The window system's window of the window is made when first asked for.
    WindowVisibility(QMainWindow& window, std::function<QWindow&()> nativeWindow,
                     QSystemTrayIcon& trayIcon, Desktop& desktop);

    // The start switch "minimized": the window's first paint hides it.
    void setStartedMinimized(bool minimized) { startedMinimized_ = minimized; }
    // Whether the window has been shown once, so the icon and the hotkeys are armed.
    bool firstShowDone() const { return firstShowDone_; }  // FirstShowDone

    // Ends what the window is doing (aboutToHide) and hides it.
    void hideToTray();  // MinimizeClick
    // The same for a capture: it leaves the screen at once, tray or not.
    void hideForCapture();
    // Shows the window in front, as it was before it was hidden or minimised.
    void restore();  // RestoreClick
    // A second start's hand-over and the window's own show notification.
    void showRequested(bool shown);  // WMShowWindow
    // A press of any mouse button on the notification-area icon.
    void trayIconPressed(QSystemTrayIcon::ActivationReason reason);  // triProgramIconMouseDown

    // The window's own events, forwarded from its event handlers.
    void windowShown(const QShowEvent& event);  // FormShow
    void windowPainted();                       // FormPaint
    // A minimise by the window manager hides the window to the notification area.
    void windowChanged(const QEvent& event);

    // Hides the window without ending anything; it withdraws from the screen.
    void withdraw();  // WithdrawWindow
    // Takes in the window manager's reports of a withdrawal before the window is placed or
    // shown again.
    void catchUpWithWithdrawal();  // CatchUpWithWithdrawal
    // Hidden and shown again, maximised: fills the screen under its current size limits.
    void showMaximizedAgain();
    // The frame the window manager puts around the window.
    QMargins windowManagerFrame();  // WindowManagerFrame

signals:
    // The first showing, before the icon is shown.
    void firstShown();
    // The hide command, before the window hides: a drag in progress ends.
    void aboutToHide();

private:
    void hideWindow();  // HideMainWindow

    QMainWindow& window_;
    std::function<QWindow&()> nativeWindow_;
    QSystemTrayIcon& trayIcon_;
    Desktop& desktop_;
    bool firstShowDone_ = false;
    bool firstPaintPending_ = true;
    bool startedMinimized_ = false;
    bool withdrawalPending_ = false;
    QMargins wmFrame_;
    QRect placeBeforeWithdrawal_;
};
