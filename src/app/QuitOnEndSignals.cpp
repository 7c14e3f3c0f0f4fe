#include "app/QuitOnEndSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler can only write: the pipe carries the signal to the event loop.
int pipeEnds[2] = {-1, -1};
struct sigaction previousActions[std::size(kEndSignals)];

void TellTheEventLoop(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitOnEndSignals::QuitOnEndSignals() {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitOnEndSignals::Quit);
    struct sigaction action {};
    action.sa_handler = TellTheEventLoop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        sigaction(kEndSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &action, nullptr);
    }
}

QuitOnEndSignals::~QuitOnEndSignals() {
    if (!notifier_) return;
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        sigaction(kEndSignals[i], &previousActions[i], nullptr);
    notifier_.reset();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitOnEndSignals::Quit() {
    char pending[16];
    while (read(pipeEnds[0], pending, sizeof(pending)) > 0) {
    }
    QCoreApplication::quit();
}
