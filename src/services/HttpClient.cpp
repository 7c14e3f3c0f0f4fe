#include "services/HttpClient.h"

#include <curl/curl.h>
#include <QEventLoop>
#include <cassert>
#include <mutex>

namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; Pelimond Screen Shot)";
constexpr char kAcceptHeader[] = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr char kAllowedProtocols[] = "http,https";
constexpr long kMaxRedirections = 5;

// Exit codes of the nested event loop; the application's own quit ends it with 0.
constexpr int kTransferEnded = 1;
constexpr int kTransferAborted = 2;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The body as it arrives, cut at the limit.
struct BodyCollector {
    size_t limit;
    const std::atomic<bool>& abort;
    std::string body;
    bool tooLong = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto& collector = *static_cast<BodyCollector*>(user);
    const size_t bytes = size * count;
    if (collector.abort) return 0;
    const size_t room = collector.limit - collector.body.size();
    if (bytes > room) {
        collector.body.append(data, room);
        collector.tooLong = true;
        return 0;  // stops the transfer
    }
    collector.body.append(data, bytes);
    return bytes;
}

// Called at least once a second while the request runs, also while it waits.
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetOptions(CURL* curl, const HttpRequest& request, curl_slist* headers,
                BodyCollector& collector, const std::atomic<bool>& abort) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirections);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    // No signals: the threaded resolver keeps the time-out in force during the name lookup,
    // and a lookup still running at the end is left behind rather than waited for.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collector);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
}

}  // namespace

HttpReply PerformGet(const HttpRequest& request, const std::atomic<bool>& abort) {
    InitialiseCurlOnce();
    HttpReply reply;
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    const std::unique_ptr<curl_slist, CurlDeleter> headers(
        curl_slist_append(nullptr, kAcceptHeader));
    if (!curl || !headers) return reply;
    BodyCollector collector{request.maxBodyBytes, abort, {}, false};
    SetOptions(curl.get(), request, headers.get(), collector, abort);
    const CURLcode code = curl_easy_perform(curl.get());
    const bool cutAtLimit = code == CURLE_WRITE_ERROR && collector.tooLong;
    if (code != CURLE_OK && !cutAtLimit) return reply;
    reply.result = HttpReply::Result::Received;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.statusCode);
    reply.body = std::move(collector.body);
    reply.bodyTooLong = collector.tooLong;
    return reply;
}

// Shared by the waiting Get and its worker, which may outlive an aborted Get.
struct HttpClient::Transfer {
    HttpRequest request;
    std::atomic<bool> abort = false;
    std::atomic<bool> ended = false;
    HttpReply reply;  // written by the worker; read only after it has ended
};

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

// Joins every worker, an aborted one within a second: a thread still in the TLS library
// when the program exits races that library's exit-time cleanup.
HttpClient::~HttpClient() {
    for (Worker& worker : workers_) {
        worker.transfer->abort = true;
        worker.thread.join();
    }
}

HttpReply HttpClient::Get(const HttpRequest& request) {
    assert(!Busy());
    JoinEndedWorkers();
    auto transfer = std::make_shared<Transfer>();
    transfer->request = request;
    QEventLoop loop;
    waitLoop_ = &loop;
    transfer_ = transfer;
    workers_.push_back({std::thread([this, transfer] { Perform(transfer); }), transfer});
    const int ending = loop.exec();
    waitLoop_ = nullptr;
    transfer_.reset();

    HttpReply reply;
    if (ending == kTransferEnded) {
        reply = std::move(transfer->reply);
    } else {
        transfer->abort = true;
        if (ending != kTransferAborted) reply.result = HttpReply::Result::Cancelled;
    }
    emit RequestDone();
    return reply;
}

void HttpClient::Abort() {
    if (!Busy()) return;
    transfer_->abort = true;
    waitLoop_->exit(kTransferAborted);
}

// On the worker. The client outlives the call: its destructor joins the worker first.
void HttpClient::Perform(const std::shared_ptr<Transfer>& transfer) {
    transfer->reply = PerformGet(transfer->request, transfer->abort);
    transfer->ended = true;
    QMetaObject::invokeMethod(
        this, [this, transfer] { WorkerEnded(*transfer); }, Qt::QueuedConnection);
}

void HttpClient::WorkerEnded(const Transfer& transfer) {
    if (waitLoop_ && transfer_.get() == &transfer) waitLoop_->exit(kTransferEnded);
}

void HttpClient::JoinEndedWorkers() {
    std::erase_if(workers_, [](Worker& worker) {
        if (!worker.transfer->ended) return false;
        worker.thread.join();
        return true;
    });
}
