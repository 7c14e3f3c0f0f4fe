#pragma once

// Saving through the program's own save dialog, as a user does.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <string>

#include "ModalAnswerer.h"

// What came up while the save command ran.
struct SaveAnswers {
    int dialogsShown = 0;
    QStringList told;  // the text of every message box, in order
    int questionsAnsweredYes = 0;
};

// The save dialog, known by its objectName; null for any other window.
inline QFileDialog* SaveDialogOf(QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    return dialog && dialog->objectName() == "sdlScreenShot" ? dialog : nullptr;
}

// The file-type entry first, then the name typed into the name field (a new entry renames
// what was typed before), then Save.
inline void FillInAndAccept(QFileDialog& dialog, int entry, const std::string& path) {
    dialog.selectNameFilter(dialog.nameFilters().at(entry));
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!name) {
        ADD_FAILURE() << "the save dialog has no name field";
        dialog.reject();
        return;
    }
    name->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
}

// Triggers the save action and answers what comes up: the save dialog with the file-type
// entry and the path; Yes to a question such as whether to replace a file; OK to any
// other message box. Any other window fails the test and is closed.
inline SaveAnswers SaveThroughDialog(QAction& save, int entry, const std::string& path) {
    SaveAnswers answers;
    ModalAnswerer answerer([&](QWidget* modal) {
        if (QFileDialog* dialog = SaveDialogOf(modal)) {
            answers.dialogsShown++;
            FillInAndAccept(*dialog, entry, path);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answers.told << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                answers.questionsAnsweredYes++;
                yes->click();
            } else {
                box->accept();
            }
        } else {
            ADD_FAILURE() << "a window the save does not open: "
                          << modal->objectName().toStdString();
            modal->close();
        }
    });
    save.trigger();
    return answers;
}
