/*
 * Shows the messages and questions of commands as modal Qt boxes. The methods choose caption, icon
 * and buttons, and one helper builds the box and blocks in exec until the user has answered.
 */
#include "services/MessageBoxes.h"

#include <QMessageBox>

namespace {

QMessageBox::StandardButton Show(QWidget* owner, QMessageBox::Icon icon, const char* caption,
                                 const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, owner);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtMessageBoxes::Information(const QString& text) {
    Show(owner_, QMessageBox::Information, "Information", text, QMessageBox::Ok);
}

void QtMessageBoxes::Error(const QString& text) {
    Show(owner_, QMessageBox::Critical, "Error", text, QMessageBox::Ok);
}

bool QtMessageBoxes::Question(const QString& text) {
    // Every answer other than Yes counts as a refusal.
    return Show(owner_, QMessageBox::Question, "Confirm", text,
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
