#pragma once

#include "capture/OwnWindow.h"
#include "capture/PictureDestination.h"
#include "capture/WindowPicker.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>
#include <functional>

// The capture commands: our own window is hidden, the other programs get time to
// repaint, the picture is taken and goes to its destination, and our window comes
// back. A capture completes when the back end answers, at once or later; until then,
// and while a pick runs, a capture asked for is ignored.
class CaptureController : public QObject {
    Q_OBJECT
public:
    CaptureController(Platform& platform, WindowPicker& picker, OwnWindow& ownWindow,
                      PictureDestination& destination);

    // The whole desktop.
    void CaptureScreen();
    // A window the user picks; a cancelled pick leaves everything as it was.
    void CapturePickedWindow();
    // The window in front once ours is hidden; the whole desktop when there is none.
    void CaptureActiveWindow();  // CaptureCurrentWindow
    // The given window, brought to the front first. A window that goes before the shot
    // leaves the picture as it was.
    void CaptureWindow(const WindowTarget& window);
    // Whether a capture or a pick is in progress.
    bool Running() const;

signals:
    // A capture ended without a picture for a reason the user is to be told, once our
    // window is shown again.
    void failed(const QString& reason);

private:
    // Runs the first steps of a capture with our window hidden; an error on the way
    // ends the capture and shows our window again, so the error is seen over it.
    void Start(const std::function<void()>& steps);
    void ShootWindow(const WindowTarget& window);
    void Finish(CaptureResult result);
    void End();
    WindowTarget WindowInFrontOnceHidden();  // ForegroundWindowOnceHidden
    CaptureBackend& Backend() const { return *platform_.capture; }

    Platform& platform_;
    WindowPicker& picker_;
    OwnWindow& ownWindow_;
    PictureDestination& destination_;
    bool running_ = false;
};
