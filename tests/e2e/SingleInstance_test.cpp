// One instance per user: a second start hands over and ends with code 1, closing
// ends with code 0, a killed instance blocks nothing, and users do not meet.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"

using namespace std::chrono_literals;

namespace {

// The program runs here as child processes on the session's display, judged by exit code, by the
// main windows found through their class, and by what is left on disk. Starts that share an
// XDG_RUNTIME_DIR compete for one instance, so each test gets a runtime folder of its own from the
// fixture. Apart from the race test, which starts two at once, a test waits for the first main
// window before it goes on, because only then is the first start known to be up.
constexpr char kWindowClass[] = "TfrmPMDMain";

class SingleInstanceTest : public testing::Test {
protected:
    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;

    ChildProcess Start(const std::vector<std::string>& args = {},
                       const std::vector<std::string>& environment = {}) {
        return StartProgram(desktop.Display(), runtime.Path(), args, environment);
    }

    // When no window comes within ten seconds the failure is recorded but the test goes on, with 0
    // in place of the window.
    unsigned long WaitForMainWindow() {
        const auto window = desktop.WaitForWindowByClass(kWindowClass, 10s);
        if (!window) ADD_FAILURE() << "the main window did not appear";
        return window.value_or(0);
    }

    // The X server drops a client's windows when its connection closes, which can be a little
    // after the process has ended, so callers poll this.
    bool NoMainWindow() { return desktop.FindWindowsByClass(kWindowClass).empty(); }
};

// A file that cannot be opened reads as empty text.
std::string ContentOf(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SingleInstanceTest, SecondStartEndsWithCodeOneAndTheFirstKeepsRunning) {
    ChildProcess first = Start();
    WaitForMainWindow();

    // The clock starts before the child does, so the recorded time includes starting the process.
    // It goes into the test report and is held to no limit beyond the five seconds of the wait.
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

    // It uses the same runtime folder, so a lock still held would make this start end with code 1.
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
    // SIGKILL cannot be caught, so the program has no chance to tidy up after itself.
    first.Kill(SIGKILL);
    first.Wait(5s);
    // The dead instance's window must be gone first, or the next wait for a main window could find
    // that one.
    ASSERT_TRUE(WaitUntil([&] { return NoMainWindow(); }, 5s));

    ChildProcess next = Start();
    WaitForMainWindow();
    // An empty result means the process is still running after a second; a start that had handed
    // over would have given its code by then.
    EXPECT_FALSE(next.Wait(1s))
        << "the stale lock and socket of the killed instance are not obeyed";
}

TEST_F(SingleInstanceTest, TheLoserOfAStartRaceHandsOverWithoutComplaint) {
    PrivateFolder logs;
    // Which of the two wins is up to the scheduler, so the race is run several times and either
    // outcome is accepted.
    for (int round = 0; round < 5; ++round) {
        const std::string errors = logs.Path() + "/round" + std::to_string(round);
        ChildProcess::Options options;
        options.environment = {"DISPLAY=" + desktop.Display(), "XDG_RUNTIME_DIR=" + runtime.Path(),
                               "QT_QPA_PLATFORM=xcb"};
        // Each start writes to its own file, so the loser's messages can be told from the
        // winner's.
        options.stderrPath = errors + "a.err";
        ChildProcess a({ProgramPath()}, options);
        options.stderrPath = errors + "b.err";
        ChildProcess b({ProgramPath()}, options);
        ASSERT_TRUE(WaitUntil([&] { return !a.Running() || !b.Running(); }, 15s));
        const bool aLost = !a.Running();
        ChildProcess& loser = aLost ? a : b;
        ChildProcess& winner = aLost ? b : a;
        // The loser has already ended, so a wait of zero only fetches its code.
        EXPECT_EQ(loser.Wait(0s), 1) << "round " << round;
        EXPECT_EQ(ContentOf(errors + (aLost ? "a.err" : "b.err")), "") << "round " << round;
        WaitForMainWindow();
        EXPECT_TRUE(winner.Running()) << "round " << round;
        winner.Stop();
        // The next round looks for a window of the same class and must not find this one.
        ASSERT_TRUE(WaitUntil([&] { return NoMainWindow(); }, 5s));
    }
}

TEST_F(SingleInstanceTest, HandOffFoldersOlderThanADayAreRemovedAtStartUp) {
    PrivateFolder tmp;
    const std::string old = tmp.Path() + "/scrOld4567890";
    const std::string fresh = tmp.Path() + "/scrNew4567890";
    for (const std::string& folder : {old, fresh}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::ofstream(folder + "/screenshot.png") << "picture";
    }
    // Two days are 172,800 seconds, well past the one-day limit. The times are set after the
    // picture is written, because creating a file in a folder renews the folder's modification
    // time.
    const timeval twoDaysAgo{time(nullptr) - 2 * 24 * 3600, 0};
    const timeval times[2] = {twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(utimes(old.c_str(), times), 0);

    ChildProcess program = Start({}, {"TMPDIR=" + tmp.Path()});
    WaitForMainWindow();
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(old); }, 10s));
    // Looked at once the old folder has gone, when the removal is known to have been at work.
    EXPECT_TRUE(std::filesystem::exists(fresh + "/screenshot.png"));
    program.Stop();
}

// A second user, made for the test when it runs as root.
std::optional<passwd> OtherUser() {
    if (getuid() != 0) return std::nullopt;
    const char* name = "pmdsother";
    if (!getpwnam(name)) RunCommand({"useradd", "--no-create-home", "--shell", "/bin/false", name});
    // Looked up again after useradd. The copied struct still points at strings in the C library's
    // own storage, which a later passwd lookup may overwrite.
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
    // The mask drops the file type bits; 0700 leaves the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    theirs.Stop();
}

TEST_F(SingleInstanceTest, AFolderSquattedByAnotherUserNeitherStopsTheStartNorIsUsed) {
    const auto other = OtherUser();
    if (!other) GTEST_SKIP() << "needs root to make a second user";
    PrivateFolder shared;
    PrivateFolder home;
    PrivateFolder logs;
    // Like /tmp: everyone may create entries, but the sticky bit lets only an entry's owner, the
    // folder's owner or root remove or rename it.
    std::filesystem::permissions(shared.Path(),
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    // The name follows the pattern of the per-user folder in the test above, here with our own
    // user id, and is taken before the program starts.
    const std::string squatted = shared.Path() + "/pelimond-" + std::to_string(getuid());
    RunCommand({"runuser", "-u", other->pw_name, "--", "mkdir", "-m", "0777", squatted});
    ASSERT_TRUE(std::filesystem::is_directory(squatted));

    ChildProcess::Options options;
    options.environment = {
        "DISPLAY=" + desktop.Display(), "XDG_RUNTIME_DIR=", "TMPDIR=" + shared.Path(),
        "HOME=" + home.Path(),          "XDG_CACHE_HOME=",  "QT_QPA_PLATFORM=xcb"};
    options.stderrPath = logs.Path() + "/first.err";
    ChildProcess first({ProgramPath()}, options);
    WaitForMainWindow();
    EXPECT_TRUE(first.Running()) << ContentOf(logs.Path() + "/first.err");

    options.stderrPath = logs.Path() + "/second.err";
    // It has the same environment as the first, so it must arrive at the same fallback place to
    // find the running instance.
    ChildProcess second({ProgramPath()}, options);
    EXPECT_EQ(second.Wait(10s), 1);
    EXPECT_EQ(ContentOf(logs.Path() + "/second.err"), "") << "the second start finds the first";
    EXPECT_EQ(desktop.FindWindowsByClass(kWindowClass).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(squatted)) << "nothing of ours goes into their folder";
    first.Stop();
}

}  // namespace
