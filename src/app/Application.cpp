#include "app/Application.h"

#include <QMessageBox>
#include <exception>

namespace {
constexpr char kApplicationTitle[] = "Pelimond Screen Shot";
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationDisplayName(kApplicationTitle);
    setDesktopFileName(PMDS_APP_ID);  // lets task bars match the window to its menu entry
    setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QString());
    }
    return false;
}

void TApplication::ShowException(const QString& message) {
    QMessageBox::critical(nullptr, kApplicationTitle, message);
}
