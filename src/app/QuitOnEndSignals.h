#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

// While it lives, SIGINT, SIGTERM and SIGHUP end the event loop, so the program leaves
// through its normal exit and takes back what it gave the desktop (the key bindings,
// the clipboard's picture). A signal the process was started ignoring stays ignored.
class QuitOnEndSignals : public QObject {
public:
    QuitOnEndSignals();
    ~QuitOnEndSignals() override;
    QuitOnEndSignals(const QuitOnEndSignals&) = delete;
    QuitOnEndSignals& operator=(const QuitOnEndSignals&) = delete;

private:
    void Quit();

    std::unique_ptr<QSocketNotifier> notifier_;
};
