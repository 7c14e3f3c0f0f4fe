#include "editor/PictureCommands.h"

#include "editor/BitmapImage.h"
#include "editor/PictureDocument.h"

#include <QClipboard>
#include <QGuiApplication>

void PictureCommands::Undo() { document_.PopUndo(); }

// Offered in the image formats of the clipboard (image/png and the rest); pixels of the
// selection outside the picture are black.
void PictureCommands::Copy() {
    if (document_.Empty()) return;
    QGuiApplication::clipboard()->setImage(ToImage(document_.PictureToCopy()));
}

void PictureCommands::Crop() { document_.Crop(); }
