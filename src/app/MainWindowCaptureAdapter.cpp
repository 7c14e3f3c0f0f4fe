#include "app/MainWindowCaptureAdapter.h"

#include "app/MainWindow.h"
#include "app/RollUp.h"
#include "app/WindowVisibility.h"

#include <utility>

void MainWindowCaptureAdapter::HideForCapture() { window_.visibility().hideForCapture(); }

void MainWindowCaptureAdapter::ShowAfterCapture() {
    window_.Document().SettleUndo();  // a capture that brought no picture keeps a copy
    window_.visibility().restore();
}

QWindow& MainWindowCaptureAdapter::Window() { return window_.NativeWindow(); }

// The shown picture goes into the history when the shot replaces it, without a copy.
void MainWindowCaptureAdapter::BeforeCapture() { window_.Document().KeepForUndoWhenReplaced(); }

void MainWindowCaptureAdapter::TakePicture(Bitmap32 picture) {
    window_.Document().TakePicture(std::move(picture));
    window_.rollUp().setImageShown(true, false);
    window_.Document().ClearSelection();
}
