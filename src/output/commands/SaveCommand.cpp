/*
 * Asks for a file in a dialog that is kept between saves, then writes the picture with the writer
 * of the chosen entry.
 */
#include "output/commands/SaveCommand.h"

#include "core/Bitmap32.h"
#include "output/commands/SaveFileTypes.h"

#include <QFileDialog>

QFileDialog& SaveCommand::dialog() {
    if (!dialog_) {
        dialog_ = new QFileDialog(&dialogParent_, "Save screen shot");
        dialog_->setObjectName("sdlScreenShot");
        dialog_->setAcceptMode(QFileDialog::AcceptSave);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        dialog_->setNameFilters(SaveNameFilters());
        // Applies to a name typed without a suffix: "shot" becomes shot.jpg.
        dialog_->setDefaultSuffix("jpg");
    }
    return *dialog_;
}

void SaveCommand::run(const Bitmap32& picture) {
    if (picture.Empty()) return;
    QFileDialog& chooser = dialog();
    // Cancelling ends the command with nothing written; the check for an empty list keeps
    // constFirst() valid.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    const std::string path = chooser.selectedFiles().constFirst().toStdString();
    WriterOfNameFilter(chooser.selectedNameFilter())(picture, path);
}
