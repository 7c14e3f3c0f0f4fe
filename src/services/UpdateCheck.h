#pragma once

#include <QObject>
#include <chrono>
#include <string>

class HttpClient;
class MessageBoxes;
class QTimer;
class Shell;

// The Check for Updates command: one GET of the update address, answered in a message
// box; a download address the server offers is opened in the browser if the user agrees.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    // The program asks its build's web site and gives up after 30 s.
    UpdateCheck(std::string webSiteAddress, std::chrono::milliseconds timeout,
                QObject* parent = nullptr);

    // Waits for the answer while the application's events go on. A start while a check
    // is running is ignored.
    void Run(MessageBoxes& boxes, Shell& shell);
    bool Running() const;

    HttpClient* httpClient;  // HttpCli1
    QTimer* timeoutTimer;    // Timer1

private:
    void timedOut();     // Timer1Timer
    void requestDone();  // HttpCli1RequestDone

    std::string webSiteAddress_;
};
