/*
 * Asks the web site whether there is a newer release and tells the user the outcome. Run starts
 * the timer and waits in the client's Get; EvaluateReply then judges the reply and TellUser shows
 * the result. During the wait the timer can abort the request, and RequestDone stops the timer
 * before Get returns.
 */
#include "services/UpdateCheck.h"

#include "platform/Shell.h"
#include "services/HttpClient.h"
#include "services/MessageBoxes.h"
#include "services/UpdateReply.h"

#include <QTimer>

namespace {

void TellUser(UpdateOutcome outcome, const std::string& downloadAddress, MessageBoxes& boxes,
              Shell& shell) {
    switch (outcome) {
        case UpdateOutcome::NoMessage:
            break;
        case UpdateOutcome::CurrentVersion:
            boxes.Information("You have the current version.");
            break;
        case UpdateOutcome::NewVersion:
            // NewVersion is given only after the whole reply body has passed IsDownloadAddress, so
            // the body can be opened as it stands.
            if (boxes.Question("There is a new version on the internet. Do you want to "
                               "download it now?"))
                shell.Open(downloadAddress);
            break;
        case UpdateOutcome::BadReply:
            boxes.Error("Checking for update failed.");
            break;
        case UpdateOutcome::ConnectionFailed:
            boxes.Error("Checking for update failed. Check your internet connection.");
            break;
    }
}

}  // namespace

UpdateCheck::UpdateCheck(std::string webSiteAddress, std::chrono::milliseconds timeout,
                         QObject* parent)
    : QObject(parent),
      httpClient(new HttpClient(this)),
      timeoutTimer(new QTimer(this)),
      webSiteAddress_(std::move(webSiteAddress)) {
    timeoutTimer->setInterval(timeout);
    timeoutTimer->setSingleShot(true);
    connect(timeoutTimer, &QTimer::timeout, this, &UpdateCheck::timedOut);
    connect(httpClient, &HttpClient::RequestDone, this, &UpdateCheck::requestDone);
}

bool UpdateCheck::Running() const { return httpClient->Busy(); }

void UpdateCheck::Run(MessageBoxes& boxes, Shell& shell) {
    // Get serves events while it waits, so the command can arrive again here; a second Get would
    // break the client's rule of one request at a time.
    if (Running()) return;
    HttpRequest request;
    request.url = UpdateAddress(webSiteAddress_);
    request.timeout = std::chrono::milliseconds(timeoutTimer->interval());
    request.maxBodyBytes = kMaxUpdateReplyBytes;
    timeoutTimer->start();
    const HttpReply reply = httpClient->Get(request);
    TellUser(EvaluateReply(reply), reply.body, boxes, shell);
}

void UpdateCheck::timedOut() { httpClient->Abort(); }

void UpdateCheck::requestDone() { timeoutTimer->stop(); }
