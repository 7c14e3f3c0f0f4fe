// Where the file system refuses unnamed files, the writer falls back to a named temporary
// beside the target; SIGINT, SIGTERM and SIGHUP then remove it before they end the process.
#include "OutputTestHelpers.h"
#include "output/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>

namespace {

const std::vector<uint8_t> kOld(1000, 0xAB);

enum ChildFailure { kNoFilter = 10, kNoNamedTemporary, kSurvived };

// In a child without unnamed files: starts a save, sees its temporary, raises the signal.
[[noreturn]] void SaveAndRaise(const TempFolder& folder, int signal) {
    if (!RefuseUnnamedFiles()) _exit(kNoFilter);
    AtomicFileWriter file(folder.File("shot"));
    const uint8_t bytes[] = {1, 2, 3};
    file.Write(bytes);
    if (folder.Entries().size() != 2) _exit(kNoNamedTemporary);
    raise(signal);
    _exit(kSurvived);
}

struct SignalCase {
    const char* name;
    int signal;
};
void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }

class NamedTemporary : public testing::TestWithParam<SignalCase> {};

TEST_P(NamedTemporary, IsRemovedWhenASignalEndsTheSave) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), kOld);
    const pid_t child = fork();
    if (child == 0) SaveAndRaise(folder, GetParam().signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam().signal) << "ends as the signal would";
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot"});
    EXPECT_TRUE(ReadFileBytes(folder.File("shot")) == kOld);
}

INSTANTIATE_TEST_SUITE_P(Writer, NamedTemporary,
                         testing::Values(SignalCase{"Interrupt", SIGINT},
                                         SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
