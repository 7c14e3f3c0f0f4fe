#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "StubDesktopTools.h"
#include "platform/Shell.h"
#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

constexpr auto kCallTimeout = 20s;

class XdgShellTest : public testing::Test {
protected:
    void SetUp() override {
        environment.Set("PATH", stubs.PathWithStubsFirst());
        shell = MakeXdgShell();
    }

    StubDesktopTools stubs;
    ScopedEnvironment environment;
    std::unique_ptr<Shell> shell;
};

TEST_F(XdgShellTest, RunProgramPassesEveryArgumentUnchanged) {
    stubs.AddRecorder("recorder");
    const Arguments arguments = {
        "two words", "$(touch /tmp/pmds-injected)", "'quoted'", "; ls", "*", "--option",
        "tab\there"};
    Arguments argv = {"recorder"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(RunProgram(argv), 0);
    const auto calls = stubs.Calls("recorder");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, arguments);
    EXPECT_FALSE(fs::exists("/tmp/pmds-injected"));
}

TEST_F(XdgShellTest, RunProgramGivesTheExitCode) {
    EXPECT_EQ(RunProgram({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProgram({"sh", "-c", "kill -TERM $$"}), 128 + 15);
}

TEST_F(XdgShellTest, RunProgramOfAMissingProgramFails) {
    EXPECT_EQ(RunProgram({"pmds-no-such-program"}), -1);
    EXPECT_EQ(RunProgram({}), -1);
}

TEST_F(XdgShellTest, ProgramReadsNoInput) {
    EXPECT_EQ(RunProgram({"sh", "-c", "read line"}), 1);  // end of file at once
}

TEST_F(XdgShellTest, OpenHandsThePathToXdgOpenAndDoesNotWait) {
    stubs.AddRecorder("xdg-open");
    stubs.Hold(true);
    shell->Open("/some folder/Pelimond Screen Shot.chm");
    ASSERT_TRUE(WaitUntil([&] { return stubs.HeldCount() == 1; }, kCallTimeout));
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
    const bool held = WaitUntil([&] { return stubs.HeldCount() == 1; }, kCallTimeout);
    EXPECT_TRUE(held);
    EXPECT_FALSE(returned);
    stubs.Hold(false);
    mail.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(stubs.Calls("xdg-email").at(0).arguments,
              (Arguments{"--attach", "/tmp/scrX/screenshot.png"}));
}

TEST_F(XdgShellTest, MissingXdgToolsEndQuietly) {
    environment.Set("PATH", stubs.BinFolder());  // nothing in it
    shell->Open("/tmp/x.bmp");
    shell->SendMailWithAttachment("/tmp/x.png");  // returns: nothing to wait for
}

// The real xdg-email of the system, with a mail program registered for mailto addresses
// in a private configuration.
TEST_F(XdgShellTest, XdgEmailHandsTheAttachmentToTheRegisteredMailProgram) {
    stubs.AddRecorder("test-mail");
    stubs.RegisterAsMailHandler("test-mail", environment);

    const std::string attachment = CreatePrivateTempFile(stubs.Folder(), "scr", "screenshot.png");
    std::ofstream(attachment) << "picture bytes";
    shell->SendMailWithAttachment(attachment);

    const auto calls = stubs.Calls("test-mail");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, Arguments{"mailto:?attach=" + attachment});
    EXPECT_EQ(calls[0].fileName, "screenshot.png");
    EXPECT_EQ(calls[0].fileContent, "picture bytes");
}

}  // namespace
