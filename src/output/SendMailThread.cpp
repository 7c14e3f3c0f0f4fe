/*
 * Runs a single mail hand-off on a thread that frees itself afterwards.
 */
#include "output/SendMailThread.h"

#include "platform/Shell.h"

TSendMailThread::TSendMailThread(Shell& shell, std::string attachmentPath)
    : AttachmentPath(std::move(attachmentPath)), shell_(shell) {
    // Connected before start(), so that even a very short run is noticed.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TSendMailThread::Execute() { shell_.SendMailWithAttachment(AttachmentPath); }
