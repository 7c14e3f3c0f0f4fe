#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program started by a test, ended by its process id when the object goes.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> environment;  // NAME=VALUE added to the test's own
        std::string stdoutPath = "/dev/null";
        std::string stderrPath;  // empty: the test's own stderr
        int passFd = -1;         // kept open in the child
        // The child leads a process group of its own, and Stop ends the whole group: for
        // a program that starts helpers of its own (a desktop shell and its services).
        bool ownProcessGroup = false;
    };

    ChildProcess() = default;
    explicit ChildProcess(const std::vector<std::string>& argv);
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    int Pid() const { return pid_; }
    bool Running();
    // The exit code once the process ends within the time, else nothing. A process
    // ended by a signal gives 128 + the signal number.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL if it has not ended within the grace time.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    void Kill(int signal);

private:
    int pid_ = -1;
    bool group_ = false;
    std::optional<int> exitCode_;
};

struct CommandResult {
    int exitCode = -1;
    std::string output;       // standard output
    std::string errorOutput;  // standard error
};

// Runs a program to its end (at most the time-out) and returns its code and outputs.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30),
                         const std::vector<std::string>& environment = {});

// Polls the condition until it holds or the time runs out; each poll should be a
// round trip to the state it waits for.
bool WaitUntil(const auto& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20));

void SleepFor(std::chrono::milliseconds time);

bool WaitUntil(const auto& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        SleepFor(interval);
    }
}
