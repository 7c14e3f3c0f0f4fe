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
      HttpCli1(new HttpClient(this)),
      Timer1(new QTimer(this)),
      webSiteAddress_(std::move(webSiteAddress)) {
    Timer1->setInterval(timeout);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &UpdateCheck::Timer1Timer);
    connect(HttpCli1, &HttpClient::RequestDone, this, &UpdateCheck::HttpCli1RequestDone);
}

bool UpdateCheck::Running() const { return HttpCli1->Busy(); }

void UpdateCheck::Run(MessageBoxes& boxes, Shell& shell) {
    if (Running()) return;
    HttpRequest request;
    request.url = UpdateAddress(webSiteAddress_);
    request.timeout = std::chrono::milliseconds(Timer1->interval());
    request.maxBodyBytes = kMaxUpdateReplyBytes;
    Timer1->start();
    const HttpReply reply = HttpCli1->Get(request);
    TellUser(EvaluateReply(reply), reply.body, boxes, shell);
}

void UpdateCheck::Timer1Timer() { HttpCli1->Abort(); }

void UpdateCheck::HttpCli1RequestDone() { Timer1->stop(); }
