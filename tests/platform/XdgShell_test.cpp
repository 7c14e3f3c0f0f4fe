/*
 * Checks RunProgram and the shell made by MakeXdgShell by putting recording stubs first on PATH
 * and reading back the arguments they got. Holding the stubs keeps them running, which shows
 * whether a call returns at once or waits for its program. The last test goes through the system's
 * own xdg-email to a stub registered as mail program, so it also covers the step from option to
 * mailto address.
 */
#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "StubDesktopTools.h"
#include "platform/Shell.h"
#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

// An upper limit that only a failing wait uses up; a wait ends as soon as its condition holds.
constexpr auto kCallTimeout = 20s;

class XdgShellTest : public testing::Test {
protected:
    void SetUp() override {
        environment.Set("PATH", stubs.PathWithStubsFirst());
        shell = MakeXdgShell();
    }

    // Members are destroyed in reverse order, so the shell goes first, then the environment, and
    // the stubs that PATH points to go last.
    StubDesktopTools stubs;
    ScopedEnvironment environment;
    std::unique_ptr<Shell> shell;
};

TEST_F(XdgShellTest, RunProgramPassesEveryArgumentUnchanged) {
    stubs.AddRecorder("recorder");
    const fs::path injected = fs::path(stubs.Folder()) / "injected";
    // Each argument would be split, expanded or run if a shell read the command line. Their
    // arrival unchanged, and the absence of the file the touch would make, show that none does.
    const Arguments arguments = {
        "two words", "$(touch " + injected.string() + ")", "'quoted'", "; ls", "*", "--option",
        "tab\there"};
    Arguments argv = {"recorder"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(RunProgram(argv), 0);
    const auto calls = stubs.Calls("recorder");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, arguments);
    EXPECT_FALSE(fs::exists(injected));
}

TEST_F(XdgShellTest, RunProgramGivesTheExitCode) {
    EXPECT_EQ(RunProgram({"sh", "-c", "exit 3"}), 3);
    // The child ends itself by SIGTERM, signal 15, which is reported the way shells do it: 128 +
    // 15 = 143.
    EXPECT_EQ(RunProgram({"sh", "-c", "kill -TERM $$"}), 128 + 15);
}

TEST_F(XdgShellTest, RunProgramOfAMissingProgramFails) {
    // A program that cannot be started and an empty argument list both give -1, which no exit code
    // can be.
    EXPECT_EQ(RunProgram({"pmds-no-such-program"}), -1);
    EXPECT_EQ(RunProgram({}), -1);
}

// This process's standard input replaced, for the life of the object, by a pipe that
// holds a line.
class InputWithALine {
public:
    // The duplicate keeps the original input open, so the destructor can put it back.
    InputWithALine() : saved_(dup(STDIN_FILENO)) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
        constexpr char kLine[] = "a line\n";
        // The size without the closing zero is 7 bytes, which fits the pipe's buffer, so the write
        // does not block although nobody reads yet.
        if (write(pipeEnds[1], kLine, sizeof kLine - 1) != sizeof kLine - 1)
            throw std::runtime_error("the pipe took no line");
        // With no writer left, a child that did read this input would get the line and then end of
        // file, and would not hang.
        close(pipeEnds[1]);
        dup2(pipeEnds[0], STDIN_FILENO);
        close(pipeEnds[0]);
    }
    ~InputWithALine() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same descriptor a second time.
    InputWithALine(const InputWithALine&) = delete;
    InputWithALine& operator=(const InputWithALine&) = delete;

private:
    int saved_;
};

TEST_F(XdgShellTest, ProgramReadsNoInput) {
    const InputWithALine input;
    // The shell's read gives 0 when it gets a line and 1 at end of file, so exit code 1 shows that
    // the child did not inherit the pipe.
    EXPECT_EQ(RunProgram({"sh", "-c", "read line"}), 1) << "end of file at once, not our line";
}

TEST_F(XdgShellTest, OpenHandsThePathToXdgOpenAndDoesNotWait) {
    stubs.AddRecorder("xdg-open");
    stubs.Hold(true);
    std::atomic<bool> returned = false;
    // Open runs on a thread of its own, so a call that waited would show up as a flag that stays
    // false.
    std::thread open([&] {
        shell->Open("/some folder/Pelimond Screen Shot.chm");
        returned = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return stubs.HeldCount() == 1; }, kCallTimeout));
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }, kCallTimeout))
        << "Open returns while xdg-open still runs";
    // The stub must be released before the join, which would otherwise never end if Open were
    // waiting for it.
    stubs.Hold(false);
    open.join();
    EXPECT_EQ(stubs.Calls("xdg-open").at(0).arguments,
              Arguments{"/some folder/Pelimond Screen Shot.chm"});
}

TEST_F(XdgShellTest, SendMailRunsXdgEmailAndWaitsForIt) {
    stubs.AddRecorder("xdg-email");
    stubs.Hold(true);
    std::atomic<bool> returned = false;
    std::thread mail([&] {
        shell->SendMailWithAttachment("/tmp/scrX/screenshot.png");
        returned = true;
    });
    // The result is kept and checked without leaving the test, because destroying a thread that
    // has not been joined ends the process.
    const bool held = WaitUntil([&] { return stubs.HeldCount() == 1; }, kCallTimeout);
    EXPECT_TRUE(held);
    // The stub is running and held at this point, so a call that had already returned would not
    // have waited for it.
    EXPECT_FALSE(returned);
    stubs.Hold(false);
    mail.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(stubs.Calls("xdg-email").at(0).arguments,
              (Arguments{"--attach", "/tmp/scrX/screenshot.png"}));
}

TEST_F(XdgShellTest, MissingXdgToolsEndQuietly) {
    environment.Set("PATH", stubs.BinFolder());  // nothing in it
    // Makes sure the tools really cannot be found, since otherwise the calls below would start the
    // desktop's own programs.
    ASSERT_EQ(RunProgram({"xdg-open", "/tmp/x.bmp"}), -1) << "no xdg-open on PATH";
    ASSERT_EQ(RunProgram({"xdg-email", "--attach", "/tmp/x.png"}), -1) << "no xdg-email on PATH";
    EXPECT_NO_THROW(shell->Open("/tmp/x.bmp"));
    EXPECT_NO_THROW(shell->SendMailWithAttachment("/tmp/x.png"));  // returns: nothing to wait for
}

// The real xdg-email of the system, with a mail program registered for mailto addresses
// in a private configuration.
TEST_F(XdgShellTest, XdgEmailHandsTheAttachmentToTheRegisteredMailProgram) {
    stubs.AddRecorder("test-mail");
    stubs.RegisterAsMailHandler("test-mail", environment);

    const std::string attachment = CreatePrivateTempFile(stubs.Folder(), "scr", "screenshot.png");
    // The file already exists and is empty; this fills it, so the content seen by the mail program
    // can be compared.
    std::ofstream(attachment) << "picture bytes";
    shell->SendMailWithAttachment(attachment);

    const auto calls = stubs.Calls("test-mail");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, Arguments{"mailto:?attach=" + attachment});
    EXPECT_EQ(calls[0].fileName, "screenshot.png");
    EXPECT_EQ(calls[0].fileContent, "picture bytes");
}

}  // namespace
