#pragma once

#include "platform/HandOverMessage.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <string>

class QLocalSocket;
class QSocketNotifier;

// The running instance's end of the hand-over: a local socket in the user's runtime
// folder. Only connections from processes of the same user are heard; each sends
// one message (HandOverMessage.h), which is answered once the instance has handled it. When the
// process runs out of descriptors the socket keeps listening and accepting resumes once some are
// free.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    explicit HandOverServer(QObject* parent = nullptr);
    ~HandOverServer() override;

    // Listens at folder/name, replacing a socket file left by an instance that died
    // (the caller holds the instance lock, so no live instance owns it).
    bool Listen(const std::string& folder, const std::string& name);
    // Why the last Listen failed.
    std::string ListenError() const;

signals:
    // A second start asked the instance to show its window or to capture.
    void Requested(HandOverRequest request);

private:
    void Accept();
    void RestAccepting();
    void Adopt(int fd);
    void ReadMessage(QLocalSocket* client);

    int listenFd_ = -1;
    std::string path_;
    std::string error_;
    QSocketNotifier* notifier_ = nullptr;
};

enum class HandOverResult { Handled, NoInstance, NoAnswer };

// The second start's end: sends the request's message and waits for the answer, as
// long as the time-out allows. A socket that is missing or not yet listened on is tried
// again within that time, since the instance that holds the lock may still be starting.
HandOverResult SendHandOverRequest(const std::string& folder, const std::string& name,
                                   HandOverRequest request, std::chrono::milliseconds timeout);
