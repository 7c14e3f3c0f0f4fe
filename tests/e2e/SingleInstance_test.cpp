// One instance per user: a second start hands over and ends with code 1, closing
// ends with code 0, a killed instance blocks nothing, and users do not meet.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"

using namespace std::chrono_literals;

namespace {

constexpr char kWindowClass[] = "TfrmPMDMain";

class SingleInstanceTest : public testing::Test {
protected:
    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;

    ChildProcess Start(const std::vector<std::string>& args = {}) {
        return StartProgram(desktop.Display(), runtime.Path(), args);
    }

    unsigned long WaitForMainWindow() {
        const auto window = desktop.WaitForWindowByClass(kWindowClass, 10s);
        if (!window) ADD_FAILURE() << "the main window did not appear";
        return window.value_or(0);
    }

    bool NoMainWindow() { return desktop.FindWindowsByClass(kWindowClass).empty(); }
};

TEST_F(SingleInstanceTest, SecondStartEndsWithCodeOneAndTheFirstKeepsRunning) {
    ChildProcess first = Start();
    WaitForMainWindow();

    const auto started = std::chrono::steady_clock::now();
    ChildProcess second = Start();
    EXPECT_EQ(second.Wait(5s), 1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    RecordProperty("second_start_ms", std::to_string(took.count()));

    EXPECT_TRUE(first.Running());
    EXPECT_EQ(desktop.FindWindowsByClass(kWindowClass).size(), 1u)
        << "the second start shows nothing";
}

TEST_F(SingleInstanceTest, ClosingTheWindowEndsWithCodeZeroAndFreesTheLock) {
    ChildProcess first = Start();
    desktop.CloseWindow(WaitForMainWindow());
    EXPECT_EQ(first.Wait(10s), 0);

    ChildProcess again = Start();
    WaitForMainWindow();
    EXPECT_TRUE(again.Running()) << "a new start after a normal end runs";
    desktop.Key("alt+c");  // the Capture menu, then its Exit item
    desktop.Key("x");
    EXPECT_EQ(again.Wait(10s), 0);
}

TEST_F(SingleInstanceTest, AKilledInstanceDoesNotBlockTheNextStart) {
    ChildProcess first = Start();
    WaitForMainWindow();
    first.Kill(SIGKILL);
    first.Wait(5s);
    ASSERT_TRUE(WaitUntil([&] { return NoMainWindow(); }, 5s));

    ChildProcess next = Start();
    WaitForMainWindow();
    EXPECT_FALSE(next.Wait(1s))
        << "the stale lock and socket of the killed instance are not obeyed";
}

// A second user, made for the test when it runs as root.
std::optional<passwd> OtherUser() {
    if (getuid() != 0) return std::nullopt;
    const char* name = "pmdsother";
    if (!getpwnam(name)) RunCommand({"useradd", "--no-create-home", "--shell", "/bin/false", name});
    const passwd* user = getpwnam(name);
    return user ? std::optional<passwd>(*user) : std::nullopt;
}

TEST_F(SingleInstanceTest, EachUserRunsAnInstanceOfTheirOwn) {
    const auto other = OtherUser();
    if (!other) GTEST_SKIP() << "needs root to make a second user";

    ChildProcess mine = Start();
    WaitForMainWindow();

    // The other user even points at our runtime folder: it is not theirs, so they
    // neither take our lock nor talk to our socket, and run an instance of their own.
    ChildProcess::Options options;
    ChildProcess theirs(
        {"runuser", "-u", other->pw_name, "--", "env", "DISPLAY=" + desktop.Display(),
         "XDG_RUNTIME_DIR=" + runtime.Path(), "TMPDIR=/tmp", "QT_QPA_PLATFORM=xcb", ProgramPath()},
        options);
    EXPECT_TRUE(
        WaitUntil([&] { return desktop.FindWindowsByClass(kWindowClass).size() == 2; }, 15s))
        << "both users' windows are shown";
    EXPECT_TRUE(theirs.Running());
    EXPECT_TRUE(mine.Running());

    struct stat st {};
    const std::string theirFolder = "/tmp/pelimond-" + std::to_string(other->pw_uid);
    ASSERT_EQ(stat(theirFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other->pw_uid);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    theirs.Stop();
}

}  // namespace
