// A command-line save of a large screen ended by a signal at several points: the folder
// then holds the old file or the complete new one, and nothing else, whatever the signal.
#include <gtest/gtest.h>

#include <sys/stat.h>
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

struct KillPoint {
    const char* name;
    int signal;
    double writtenFraction;  // of the whole file, when the signal is sent
};
// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const KillPoint& row, std::ostream* out) { *out << row.name; }

class InterruptedSave : public testing::TestWithParam<KillPoint> {
protected:
    PrivateFolder runtime;
    PrivateFolder output;
    // Members are built in the order they are declared, so output must stay above this line, which
    // reads its path.
    const std::string file = output.Path() + "/shot.bmp";
    // A 32-bit BMP of the whole screen: header and four bytes a pixel.
    const off_t newFileSize = 54 + off_t{7680} * 4320 * 4;
};

TEST_P(InterruptedSave, LeavesTheOldFileOrTheNewOneAndNothingElse) {
    std::ofstream(file) << kOldFile;
    ChildProcess::Options options;
    options.environment = {TestSession().DisplayVariable(), "XDG_RUNTIME_DIR=" + runtime.Path()};
    options.stderrPath = runtime.Path() + "/errors.txt";
    ChildProcess command({ProgramPath(), "--capture", "screen", "--output", file}, options);
    // Half of 132,710,454 bytes is 66,355,227. A fraction of 0 is met as soon as the file is open,
    // even while it is empty, and 1 only at full length.
    const auto threshold = static_cast<off_t>(GetParam().writtenFraction * newFileSize);
    // The wait also ends when the command does, so Running is asked once more: a save that
    // finished first fails the test instead of passing with no signal sent.
    const bool duringTheSave = WaitUntil(
                                   [&] {
                                       const auto size =
                                           SizeOfFileOpenIn(command.Pid(), output.Path());
                                       return (size && *size >= threshold) || !command.Running();
                                   },
                                   20s, 1ms) &&
                               command.Running();
    ASSERT_TRUE(duringTheSave) << "the save ended before the signal could be sent";
    command.Kill(GetParam().signal);
    // This is the shell's convention for a death by signal: SIGINT (2) gives 130, SIGTERM (15)
    // gives 143 and SIGKILL (9) gives 137.
    EXPECT_EQ(command.Wait(20s), 128 + GetParam().signal) << "ends as the signal would";

    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(output.Path()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, std::set<std::string>{"shot.bmp"}) << "nothing is left beside the file";
    const auto size = fs::file_size(file);
    // The old file is compared byte for byte and the new one by its length; a partly written file
    // matches neither.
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

}  // namespace
