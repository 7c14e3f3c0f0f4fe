#include "output/EndSignalCleanup.h"

#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler: set before it is installed, cleared after it is removed.
int protectedFolder = -1;
char protectedName[NAME_MAX + 1];
struct sigaction previousActions[std::size(kEndSignals)];
bool installed[std::size(kEndSignals)];

// Only async-signal-safe calls. SA_RESETHAND has restored the default action; the signal
// raised again is blocked until this handler returns, and then ends the process.
void RemoveAndEnd(int signal) {
    const int savedErrno = errno;
    unlinkat(protectedFolder, protectedName, 0);
    raise(signal);
    errno = savedErrno;
}

}  // namespace

void RemoveOnEndSignals(int folder, const std::string& name) {
    protectedFolder = folder;
    std::strncpy(protectedName, name.c_str(), sizeof(protectedName) - 1);
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        sigaction(kEndSignals[i], nullptr, &previousActions[i]);
        installed[i] = previousActions[i].sa_handler == SIG_DFL;
        if (installed[i]) sigaction(kEndSignals[i], &action, nullptr);
    }
}

void KeepOnEndSignals() {
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        if (installed[i]) sigaction(kEndSignals[i], &previousActions[i], nullptr);
}
