#pragma once

#include <QThread>
#include <string>

class Shell;

// Hands one file to the mail program as the attachment of a new message, on a thread of
// its own that waits for the mail program and then deletes itself. Starts running when
// it is made; nothing keeps a reference to it.
class TSendMailThread final : public QThread {
public:
    TSendMailThread(Shell& shell, std::string attachmentPath);

    const std::string AttachmentPath;

protected:
    void run() override { Execute(); }

private:
    void Execute();

    Shell& shell_;
};
