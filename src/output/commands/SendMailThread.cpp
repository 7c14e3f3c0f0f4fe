/*
 * Makes the mail program's blocking call away from the thread that asked for it.
 */
#include "output/commands/SendMailThread.h"

#include "platform/Shell.h"

SendMailThread::SendMailThread(Shell& shell, std::string attachmentPath)
    : attachmentPath_(std::move(attachmentPath)), shell_(shell) {
    // The deletion runs in the event loop of the thread that created this object.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void SendMailThread::run() { shell_.SendMailWithAttachment(attachmentPath_); }
