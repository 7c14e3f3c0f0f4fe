#pragma once

#include "platform/Shell.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// A shell that records what it was asked to open or mail, for tests. A test may hold
// the mail hand-offs open, as a mail program does while its message window is up.
class FakeShell : public Shell {
public:
    void Open(const std::string& fileOrAddress) override {
        std::lock_guard lock(mutex_);
        opened_.push_back(fileOrAddress);
    }

    void SendMailWithAttachment(const std::string& attachment) override {
        std::unique_lock lock(mutex_);
        mailed_.push_back(attachment);
        ++mailsOpen_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holdMail_; });
        --mailsOpen_;
        changed_.notify_all();
    }

    std::vector<std::string> Opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    std::vector<std::string> Mailed() const {
        std::lock_guard lock(mutex_);
        return mailed_;
    }

    void HoldMail(bool hold) {
        std::lock_guard lock(mutex_);
        holdMail_ = hold;
        changed_.notify_all();
    }
    // Waits until exactly this many mail hand-offs are in progress.
    template <class Duration>
    bool WaitForMailsOpen(int count, Duration timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return mailsOpen_ == count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> opened_;
    std::vector<std::string> mailed_;
    bool holdMail_ = false;
    int mailsOpen_ = 0;
};
