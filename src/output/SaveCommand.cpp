// The Save Image command: the save dialog's file-type entry chooses the writer.
#include "app/Application.h"
#include "app/MainFormUnit.h"
#include "output/PictureWriters.h"

#include <QFileDialog>
#include <array>

namespace {

using Writer = void (*)(const Bitmap32&, const std::string&);

struct FileTypeEntry {
    const char* text;      // as the dialog shows it
    const char* patterns;  // the files it lists
    Writer writer;
};

const std::array<FileTypeEntry, 3> kFileTypes = {{
    {"Bitmap (*.bmp)", "*.bmp", SaveAsBmp},
    {"JPEG Image (*.jpeg, *.jpg)", "*.jpeg *.jpg", SaveAsJpeg},
    {"PNG Image (*.png)", "*.png", SaveAsPng},
}};

// The dialog's filter for an entry: its text, then the patterns, which the dialog
// reads from the last parentheses and hides.
QString NameFilter(const FileTypeEntry& entry) {
    return QString("%1 (%2)").arg(entry.text, entry.patterns);
}

// The dialog names the chosen entry by the text it shows; an entry it does not
// know is written as a bitmap.
Writer WriterOfEntry(const QString& chosen) {
    for (const FileTypeEntry& entry : kFileTypes)
        if (chosen == entry.text || chosen == NameFilter(entry)) return entry.writer;
    return SaveAsBmp;
}

}  // namespace

QFileDialog* TfrmPMDMain::SaveDialog() {
    if (!sdlScreenShot) {
        sdlScreenShot = new QFileDialog(this, "Save screen shot");
        sdlScreenShot->setObjectName("sdlScreenShot");
        sdlScreenShot->setAcceptMode(QFileDialog::AcceptSave);
        sdlScreenShot->setFileMode(QFileDialog::AnyFile);
        sdlScreenShot->setOptions(QFileDialog::DontUseNativeDialog |
                                  QFileDialog::HideNameFilterDetails);
        QStringList filters;
        for (const FileTypeEntry& entry : kFileTypes) filters << NameFilter(entry);
        sdlScreenShot->setNameFilters(filters);
        sdlScreenShot->setDefaultSuffix("jpg");
    }
    return sdlScreenShot;
}

void TfrmPMDMain::actSaveScreenShotExecute() {
    const Bitmap32& picture = imgScreenShot->Bitmap();
    if (picture.Empty()) return;
    QFileDialog* dialog = SaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;

    const std::string path = dialog->selectedFiles().constFirst().toStdString();
    try {
        WriterOfEntry(dialog->selectedNameFilter())(picture, path);
    } catch (const SaveError& error) {
        TApplication::ShowException(QString::fromStdString(error.what()));
    }
}
