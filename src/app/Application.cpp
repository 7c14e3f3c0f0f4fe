/*
 * Wraps Qt's event delivery in a catch-all: notify hands the base class call to RunCommand, which
 * turns an exception into a call of ShowException.
 */
#include "app/Application.h"

#include <QMessageBox>
#include <exception>

namespace {
constexpr char kApplicationTitle[] = "Pelimond Screen Shot";
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationDisplayName(kApplicationTitle);
    setDesktopFileName(PMDS_APP_ID);  // lets task bars match the window to its menu entry
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Stays false when the handler throws, so the event then counts as not handled.
    bool handled = false;
    RunCommand([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        // An object not derived from std::exception carries no readable text, so the message stays
        // empty.
        ShowException(QString());
    }
}

void Application::ShowException(const QString& message) {
    QMessageBox::critical(nullptr, kApplicationTitle, message);
}
