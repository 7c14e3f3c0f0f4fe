/*
 * Starts programs with posix_spawnp, waits for them by polling waitpid, and ends them with
 * signals. A ChildProcess owns one process id: moving hands it over, and destruction stops the
 * process. Wait stores the exit code once the child is reaped, and the other methods consult it
 * before using the id again. RunCommand builds on this, sending a program's output to temporary
 * files and reading them after the child is gone.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace {

// A variable in `extra` replaces the inherited one of the same name, so the child does not get two
// entries for it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const auto& x : extra) overridden |= x.substr(0, x.find('=')) == name;
        if (!overridden) merged.push_back(entry);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers lead into `strings`, which must stay alive and unchanged until the spawn. The
// closing null marks the end of the list for posix_spawnp.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL, signal 9, gives 137, as a shell reports it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options{}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its standard input gets end of file at once instead of waiting for the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.stderrPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, options.stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (options.passFd >= 0) {
        // Clear close-on-exec on the descriptor by duplicating it onto itself.
        const int flags = fcntl(options.passFd, F_GETFD);
        // Changes the flag in this process, where it stays cleared after the spawn; the child sees
        // the descriptor under the same number.
        fcntl(options.passFd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(options.environment);
    auto cargs = CStrings(args);
    auto cenv = CStrings(env);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (options.ownProcessGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group numbered like the child's own id, which is why Stop can
        // address it as -pid_.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    // Looks the program up in PATH, so argv must hold at least its name. The error comes back as
    // the return value, not in errno.
    const int rc = posix_spawnp(&pid_, cargs[0], &actions, &attributes, cargs.data(), cenv.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    group_ = options.ownProcessGroup;
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), group_(other.group_), exitCode_(other.exitCode_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The process held so far must end before its id is overwritten, or nothing could stop or
        // reap it later. This can block for the grace time.
        Stop();
        pid_ = std::exchange(other.pid_, -1);
        group_ = other.group_;
        exitCode_ = other.exitCode_;
    }
    return *this;
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running() { return pid_ > 0 && !Wait(std::chrono::milliseconds(0)); }

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    // After reaping, the system may give the id to another process, so a stored code is returned
    // without asking again.
    if (exitCode_ || pid_ <= 0) return exitCode_;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exitCode_ = DecodeStatus(status);
            return exitCode_;
        }
        if (r < 0) return std::nullopt;
        // Tested after waitpid, so a zero time-out still polls once; Running relies on that.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        SleepFor(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Kill(int signal) {
    if (pid_ > 0 && !exitCode_) kill(pid_, signal);
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    // Guards the negated ids below: with -1, kill(-pid_) would signal process 1, and with 0 the
    // test's own group.
    if (pid_ <= 0) return;
    if (group_) {
        // The group outlives its leader while any helper of it runs.
        kill(-pid_, SIGTERM);
        // Wait follows only the leader, so SIGKILL goes to the rest of the group once the leader
        // has ended or the grace time is over.
        Wait(grace);
        kill(-pid_, SIGKILL);
        Wait(std::chrono::seconds(5));
        // Keeps a second Stop, such as the destructor's, from signalling a group number that may
        // be in use again.
        group_ = false;
        return;
    }
    if (exitCode_) return;
    Kill(SIGTERM);
    if (!Wait(grace)) {
        Kill(SIGKILL);
        Wait(std::chrono::seconds(5));
    }
}

namespace {

// A file for a child's output, read and removed when the object goes.
class CapturedOutput {
public:
    CapturedOutput() {
        const int fd = mkstemp(path_);
        if (fd < 0) throw std::runtime_error("cannot make a temporary file");
        // mkstemp has created the file and written its name into path_; the child opens it by that
        // name, so this descriptor is not needed.
        close(fd);
    }
    ~CapturedOutput() { unlink(path_); }
    // A copy would remove the same file when it goes, while the other object still needs it.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    const char* Path() const { return path_; }
    std::string Text() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    char path_[32] = "/tmp/pmds-test-outXXXXXX";
};

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         const std::vector<std::string>& environment) {
    CapturedOutput out;
    CapturedOutput err;
    CommandResult result;
    {
        ChildProcess::Options options;
        options.environment = environment;
        options.stdoutPath = out.Path();
        options.stderrPath = err.Path();
        // Output goes to files, so a child that writes a lot cannot block on a full pipe while
        // Wait polls. The block ends the child before the files are read, also after a time-out,
        // which gives -1.
        ChildProcess child(argv, options);
        const auto code = child.Wait(timeout);
        result.exitCode = code ? *code : -1;
    }
    result.output = out.Text();
    result.errorOutput = err.Text();
    return result;
}

void SleepFor(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }
