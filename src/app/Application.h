#pragma once

#include <QApplication>
#include <functional>

// The application object: an error that escapes an event handler is shown in a
// message box and the event loop goes on.
class Application : public QApplication {  // TApplication
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void ShowException(const QString& message);

    // Runs a command of the main window, showing an error it raises as notify does, but
    // before the error can unwind through the toolkit's own frames (a signal's emission,
    // a native event filter), which are not built to pass exceptions on.
    static void RunCommand(const std::function<void()>& command);
};
