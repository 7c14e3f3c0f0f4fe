#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown in a
// message box and the event loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void ShowException(const QString& message);
};
