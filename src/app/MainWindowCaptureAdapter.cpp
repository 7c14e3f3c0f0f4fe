#include "app/MainWindowCaptureAdapter.h"

#include "app/MainWindow.h"
#include "app/RollUp.h"
#include "app/WindowVisibility.h"

#include <utility>

void MainWindowCaptureAdapter::HideForCapture() { window_.visibility().hideForCapture(); }

void MainWindowCaptureAdapter::ShowAfterCapture() { window_.visibility().restore(); }

QWindow& MainWindowCaptureAdapter::Window() { return window_.NativeWindow(); }

void MainWindowCaptureAdapter::BeforeCapture() { window_.Document().PushUndo(); }

void MainWindowCaptureAdapter::TakePicture(Bitmap32 picture) {
    window_.Document().TakePicture(std::move(picture));
    window_.rollUp().setImageShown(true, false);
    window_.Document().ClearSelection();
}
