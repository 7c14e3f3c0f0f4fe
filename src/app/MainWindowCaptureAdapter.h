#pragma once

#include "capture/OwnWindow.h"
#include "capture/PictureDestination.h"

class MainWindow;

// The main window as the capture controller needs it: the window that hides for a
// capture, and the picture view the shot goes to.
class MainWindowCaptureAdapter : public OwnWindow, public PictureDestination {
public:
    explicit MainWindowCaptureAdapter(MainWindow& window) : window_(window) {}

    void HideForCapture() override;
    void ShowAfterCapture() override;
    QWindow& Window() override;
    void BeforeCapture() override;
    void TakePicture(Bitmap32 picture) override;  // ShowShot

private:
    MainWindow& window_;
};
