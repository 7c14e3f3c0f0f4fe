#pragma once

#include "services/HttpReply.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QEventLoop;

struct HttpRequest {
    std::string url;
    std::chrono::milliseconds timeout{30000};  // for the whole request, name lookup included
    size_t maxBodyBytes = 4096;
};

// One GET on the calling thread: HTTP/1.0, http and https only (redirections included),
// at most five redirections in a row, no proxy. Setting `abort` stops it within a second.
HttpReply PerformGet(const HttpRequest& request, const std::atomic<bool>& abort);

// An HTTP client that runs one GET at a time on a worker thread while the caller's
// event loop goes on.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Runs the request and waits for its end in a nested event loop, so timers, paints and
    // commands are served meanwhile. Emits RequestDone before it returns. Must not be
    // called while Busy.
    HttpReply Get(const HttpRequest& request);
    bool Busy() const { return waitLoop_ != nullptr; }
    // Ends the waiting Get at once with a failed reply; the worker stops within a second.
    void Abort();

signals:
    void RequestDone();

private:
    struct Transfer;
    struct Worker {
        std::thread thread;
        std::shared_ptr<Transfer> transfer;
    };

    void Perform(const std::shared_ptr<Transfer>& transfer);
    void WorkerEnded(const Transfer& transfer);
    void JoinEndedWorkers();

    QEventLoop* waitLoop_ = nullptr;
    std::shared_ptr<Transfer> transfer_;
    std::vector<Worker> workers_;  // the current one and aborted ones not yet joined
};
