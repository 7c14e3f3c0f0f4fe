// A command-line save of a large screen ended by a signal at several points: the folder
// then holds the old file or the complete new one, and nothing else, whatever the signal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Each row writes a known old file, starts a save over it, and watches the child's open
// descriptors through /proc until the file being written has reached a chosen share of its final
// size. Then the row's signal is sent, and the exit code, the folder's listing and the target's
// content decide the outcome. The old file has to exist before the child starts, and the folder is
// read only once the child has ended, since a running save may still have work in progress there.
const std::string kOldFile = "the picture saved before";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size of the file that the process has open in the folder, if it has one.
std::optional<off_t> SizeOfFileOpenIn(int pid, const std::string& folder) {
    // Opening the folder and reading a link report failure here instead of throwing, so a process
    // that is already gone gives an empty answer.
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        struct stat info {};
        // The stat goes through the descriptor, not the name, so it measures the open file even if
        // its name changes or is removed. The added slash keeps out a sibling folder whose name
        // merely begins the same way.
        if (target.starts_with(folder + "/") && stat(entry.path().c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            return info.st_size;
    }
    return std::nullopt;
}

std::set<std::string> EntriesOf(const std::string& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.insert(entry.path().filename().string());
    return entries;
}

// A system call that the test holds the command at, by its name and its number.
struct HeldCall {
    const char* name;
    long number;
};
constexpr HeldCall kFlush{"fsync", SYS_fsync};
constexpr HeldCall kRename{"renameat", SYS_renameat};

pid_t TracerOf(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("TracerPid:")) return std::stoi(line.substr(10));
    return 0;
}

bool IsTracer(pid_t pid) {
    std::string name;
    return std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> name && name == "strace";
}

// Whether a thread of the process is in the system call; before the hold ends, one can
// only be there held.
bool IsHeldAt(int pid, HeldCall call) {
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        long number = -1;
        if (std::ifstream(task.path() / "syscall") >> number && number == call.number) return true;
    }
    return false;
}

// A command that a tracer holds at its first call of the system call until the hold ends,
// so that a signal sent at any time before lands before that call. The tracer runs beside
// the command (-DD): the command stays the child, with its own pid and exit status; -I 1
// lets the tracer end at SIGTERM while it holds the command.
class HeldCommand {
public:
    HeldCommand(HeldCall call, const std::vector<std::string>& command,
                const ChildProcess::Options& options)
        : call_(call), process_(TracedCommand(call, command), options) {}
    // Also where a test stops early: the tracer would otherwise wait out its hold.
    ~HeldCommand() { EndHold(); }
    HeldCommand(const HeldCommand&) = delete;
    HeldCommand& operator=(const HeldCommand&) = delete;

    ChildProcess& Process() { return process_; }

    // Sends the signal, then ends the hold once the process has taken the signal and ended
    // or is held: a held process takes the signal as it goes on, and a tracer that ended
    // sooner could drop a signal that it was passing on.
    void Signal(int signal) {
        tracer_ = TracerOf(process_.Pid());
        process_.Kill(signal);
        WaitUntil([&] { return !process_.Running() || IsHeldAt(process_.Pid(), call_); }, 20s, 1ms);
        EndHold();
    }

private:
    static std::vector<std::string> TracedCommand(HeldCall call,
                                                  const std::vector<std::string>& command) {
        const std::string name = call.name;
        std::vector<std::string> argv = {
            "strace", "-DD",           "-I", "1",
            "-f",     "-qq",           "-o", "/dev/null",
            "-e",     "trace=" + name, "-e", "inject=" + name + ":delay_enter=600s:when=1"};
        argv.insert(argv.end(), command.begin(), command.end());
        return argv;
    }

    // A tracer whose command ended ends by itself: its pid is checked before the signal.
    void EndHold() {
        if (tracer_ == 0 && process_.Running()) tracer_ = TracerOf(process_.Pid());
        if (tracer_ > 0 && IsTracer(tracer_)) kill(tracer_, SIGTERM);
        tracer_ = -1;
    }

    HeldCall call_;
    ChildProcess process_;
    pid_t tracer_ = 0;  // 0: not looked up yet, -1: the hold has ended
};

class SaveOfTheScreen : public testing::Test {
protected:
    std::vector<std::string> SaveCommand() const {
        return {ProgramPath(), "--capture", "screen", "--output", file};
    }
    ChildProcess::Options CommandOptions() const {
        ChildProcess::Options options;
        options.environment = {TestSession().DisplayVariable(),
                               "XDG_RUNTIME_DIR=" + runtime.Path()};
        options.stderrPath = runtime.Path() + "/errors.txt";
        return options;
    }

    PrivateFolder runtime;
    PrivateFolder output;
    // Members are built in the order they are declared, so output must stay above this line, which
    // reads its path.
    const std::string file = output.Path() + "/shot.bmp";
    // A 32-bit BMP of the whole screen: header and four bytes a pixel.
    const off_t newFileSize = 54 + off_t{7680} * 4320 * 4;
};

struct KillPoint {
    const char* name;
    int signal;
    double writtenFraction;  // of the whole file, when the signal is sent
};
// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const KillPoint& row, std::ostream* out) { *out << row.name; }

class InterruptedSave : public SaveOfTheScreen, public testing::WithParamInterface<KillPoint> {};

// Held at the flush that starts its commit, the save cannot end before the signal is sent:
// the signal lands while the file is written or, once all is written, before it is named.
TEST_P(InterruptedSave, LeavesTheOldFileOrTheNewOneAndNothingElse) {
    std::ofstream(file) << kOldFile;
    HeldCommand held(kFlush, SaveCommand(), CommandOptions());
    ChildProcess& command = held.Process();
    const auto threshold = static_cast<off_t>(GetParam().writtenFraction * newFileSize);
    const bool duringTheSave = WaitUntil(
                                   [&] {
                                       const auto size =
                                           SizeOfFileOpenIn(command.Pid(), output.Path());
                                       return (size && *size >= threshold) || !command.Running();
                                   },
                                   20s, 1ms) &&
                               command.Running();
    ASSERT_TRUE(duringTheSave) << "the save ended before the signal could be sent";
    held.Signal(GetParam().signal);
    EXPECT_EQ(command.Wait(20s), 128 + GetParam().signal) << "ends as the signal would";

    EXPECT_EQ(EntriesOf(output.Path()), std::set<std::string>{"shot.bmp"})
        << "nothing is left beside the file";
    const auto size = fs::file_size(file);
    EXPECT_TRUE(ReadText(file) == kOldFile || size == static_cast<uintmax_t>(newFileSize))
        << "the old file or the whole new one, not " << size << " bytes";
}

INSTANTIATE_TEST_SUITE_P(CommandLine, InterruptedSave,
                         testing::Values(KillPoint{"InterruptAtTheStart", SIGINT, 0},
                                         KillPoint{"InterruptHalfway", SIGINT, 0.5},
                                         KillPoint{"TerminateAtTheStart", SIGTERM, 0},
                                         KillPoint{"TerminateAThirdIn", SIGTERM, 0.33},
                                         KillPoint{"TerminateWhenAllIsWritten", SIGTERM, 1},
                                         KillPoint{"HangUpTwoThirdsIn", SIGHUP, 0.66},
                                         KillPoint{"KillAtTheStart", SIGKILL, 0},
                                         KillPoint{"KillHalfway", SIGKILL, 0.5},
                                         KillPoint{"KillWhenAllIsWritten", SIGKILL, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A replaced file's successor is linked under a hidden name and then renamed over it;
// killed between the two, the save leaves the hidden name, and the next save removes it.
TEST_F(SaveOfTheScreen, TheNextSaveRemovesWhatOneKilledBeforeItsRenameLeft) {
    std::ofstream(file) << kOldFile;
    HeldCommand held(kRename, SaveCommand(), CommandOptions());
    ChildProcess& killed = held.Process();
    ASSERT_TRUE(WaitUntil([&] { return EntriesOf(output.Path()).size() == 2 || !killed.Running(); },
                          20s, 1ms) &&
                killed.Running())
        << "the save ended before its rename";
    held.Signal(SIGKILL);
    ASSERT_EQ(killed.Wait(20s), 128 + SIGKILL);
    EXPECT_EQ(ReadText(file), kOldFile);
    ASSERT_EQ(EntriesOf(output.Path()).size(), 2u) << "the killed save left its hidden name";

    ChildProcess next(SaveCommand(), CommandOptions());
    ASSERT_EQ(next.Wait(20s), 0);
    EXPECT_EQ(EntriesOf(output.Path()), std::set<std::string>{"shot.bmp"});
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(newFileSize));
}

}  // namespace
