#pragma once

#include <QThread>
#include <string>

class Shell;

// Hands one file to the mail program as the attachment of a new message, on a thread of
// its own that waits for the mail program and then deletes itself. Starts running when
// it is made; nothing keeps a reference to it.
class SendMailThread final : public QThread {  // TSendMailThread
public:
    SendMailThread(Shell& shell, std::string attachmentPath);

    const std::string& attachmentPath() const { return attachmentPath_; }  // AttachmentPath

protected:
    void run() override;  // Execute

private:
    const std::string attachmentPath_;
    Shell& shell_;
};
