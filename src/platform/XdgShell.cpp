#include "platform/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace {

// The spawn settings for a program of the desktop: default signal handling and an empty
// signal mask whatever this process uses, and no terminal input to wait on.
class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

class XdgShell : public Shell {
public:
    // xdg-open may wait for the program it starts, so it is waited for (and reaped) on a
    // thread of its own rather than on the caller's.
    void Open(const std::string& fileOrAddress) override {
        std::thread([fileOrAddress] { RunProgram({"xdg-open", fileOrAddress}); }).detach();
    }

    void SendMailWithAttachment(const std::string& attachment) override {
        RunProgram({"xdg-email", "--attach", attachment});
    }
};

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const SpawnSettings settings;
    pid_t pid = 0;
    if (posix_spawnp(&pid, arguments[0], settings.Actions(), settings.Attributes(),
                     arguments.data(), environ) != 0)
        return -1;
    return WaitForExit(pid);
}

std::unique_ptr<Shell> MakeXdgShell() { return std::make_unique<XdgShell>(); }
