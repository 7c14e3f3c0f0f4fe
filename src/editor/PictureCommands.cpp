#include "editor/PictureCommands.h"

#include "editor/BitmapImage.h"
#include "editor/PictureDocument.h"
#include "editor/PictureMimeData.h"

#include <QClipboard>
#include <QGuiApplication>

void PictureCommands::Undo() { document_.PopUndo(); }

// Offered as PNG and BMP; pixels of the selection outside the picture are black.
void PictureCommands::Copy() {
    if (document_.Empty()) return;
    QGuiApplication::clipboard()->setMimeData(
        new PictureMimeData(ToImage(document_.PictureToCopy())));
}

void PictureCommands::Crop() { document_.Crop(); }
