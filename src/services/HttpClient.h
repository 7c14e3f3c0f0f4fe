#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class QEventLoop;

// What one GET brought back.
struct HttpReply {
    enum class Result {
        Received,   // the final response arrived (its body perhaps cut at the limit)
        Failed,     // none did: no connection, no such host, connection lost, time-out,
                    // aborted, too many redirections or one to a scheme other than http(s)
        Cancelled,  // the application ended while the request ran
    };
    Result result = Result::Failed;
    long statusCode = 0;
    std::string body;          // at most the request's body limit
    bool bodyTooLong = false;  // the response had more; receiving stopped at the limit
};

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
    explicit HttpClient(QObject* parent = nullptr) : QObject(parent) {}
    ~HttpClient() override;

    // Runs the request and waits for its end in a nested event loop, so timers, paints and
    // commands are served meanwhile. Emits RequestDone before it returns. Must not be
    // called while Busy.
    HttpReply Get(const HttpRequest& request);
    bool Busy() const { return waitLoop_ != nullptr; }
    // Ends the waiting Get at once with a failed reply; the worker stops soon after, on
    // its own.
    void Abort();

signals:
    void RequestDone();

private:
    struct Transfer;

    QEventLoop* waitLoop_ = nullptr;
    std::shared_ptr<Transfer> transfer_;
};
