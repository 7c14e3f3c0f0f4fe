#include "app/MainWindowCaptureAdapter.h"

#include "app/MainFormUnit.h"

#include <utility>

void MainWindowCaptureAdapter::HideForCapture() { window_.MinimizeClick(); }

void MainWindowCaptureAdapter::ShowAfterCapture() { window_.RestoreClick(); }

QWindow& MainWindowCaptureAdapter::Window() { return window_.NativeWindow(); }

void MainWindowCaptureAdapter::BeforeCapture() { window_.PushUndo(); }

void MainWindowCaptureAdapter::TakePicture(Bitmap32 picture) {
    // The view takes the shot's pixels rather than a copy.
    window_.imgScreenShot->Bitmap() = std::move(picture);
    window_.SetImageShown(true, false);
    window_.ClearSelection();
}
