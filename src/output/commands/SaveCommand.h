#pragma once

class Bitmap32;
class QFileDialog;
class QWidget;

// The Save Image command: the save dialog asks for a file, and the dialog's file-type
// entry, not the typed extension, chooses the writer (SaveFileTypes). An empty picture
// opens no dialog. A file that cannot be written throws SaveError, whose text names the
// file and the reason, for the command's caller to show.
class SaveCommand {
public:
    // The dialog is made over the parent at the first save and then kept with its folder
    // and entry.
    explicit SaveCommand(QWidget& dialogParent) : dialogParent_(dialogParent) {}

    void run(const Bitmap32& picture);  // actSaveScreenShotExecute

private:
    QFileDialog& dialog();  // SaveDialog

    QWidget& dialogParent_;
    QFileDialog* dialog_ = nullptr;  // sdlScreenShot, owned by the parent
};
