// The commands that change or read the current picture as a whole: undo, copy and crop.
#include "app/MainFormUnit.h"

#include "editor/BitmapImage.h"
#include "editor/CropAndCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

void TfrmPMDMain::PushUndo() {
    if (PictureEmpty()) return;
    UndoHistory.Push(imgScreenShot->Bitmap());
    UpdateCommandState();
}

void TfrmPMDMain::PopUndo() {
    Bitmap32 restored;
    if (!UndoHistory.Pop(restored)) return;
    imgScreenShot->Bitmap() = std::move(restored);
    UpdateCommandState();
}

int TfrmPMDMain::UndoCount() const { return UndoHistory.Count(); }

void TfrmPMDMain::actUndoExecute() { PopUndo(); }

void TfrmPMDMain::actCopyExecute() { CopyPicture(); }

void TfrmPMDMain::actCropExecute() { CropPicture(); }

// Offered to other programs in the image formats of the clipboard (image/png and the
// rest); pixels of the selection outside the picture are black.
void TfrmPMDMain::CopyPicture() {
    if (PictureEmpty()) return;
    QGuiApplication::clipboard()->setImage(
        ToImage(PictureToCopy(imgScreenShot->Bitmap(), Editor.SelectionRect)));
}

// The selection is cut out before anything is stored, so a cut-out too large to hold
// leaves the picture and the history as they were.
void TfrmPMDMain::CropPicture() {
    if (PictureEmpty()) return;
    if (!HasSelection()) {
        PushUndo();
        return;
    }
    Bitmap32 cut = ExtractRegion(imgScreenShot->Bitmap(), Editor.SelectionRect);
    PushUndo();
    imgScreenShot->Bitmap() = std::move(cut);
    ClearSelection();
}
