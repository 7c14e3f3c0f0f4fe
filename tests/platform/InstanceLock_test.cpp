/*
 * Checks a lock that admits one holder at a time, the choice of a per-user folder with mode 0700,
 * and the text messages that carry a request to a running instance. The folder tests walk down a
 * chain from XDG_RUNTIME_DIR over TMPDIR to the cache below HOME, making one step unusable to
 * reach the next. They work on real folders and on the environment of the test process, so a scope
 * guard puts each changed variable back.
 */
#include "platform/InstanceLock.h"
#include "platform/HandOverChannel.h"
#include "platform/TempFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "ProgramUnderTest.h"

namespace {

// Sets an environment variable for the length of a scope and puts the earlier value back at its
// end. A variable that was unset or empty before is unset afterwards. Guards for the same name
// have to be nested, since each one restores what it found.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, which may overwrite or move the text that
        // getenv points to.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    std::string old_;
};

}  // namespace

TEST(InstanceLock, OneHolderAtATimeAndFreeAgainWhenReleased) {
    PrivateFolder folder;
    auto first = InstanceLock::TryAcquire(folder.Path(), "PelimondScreenShot");
    ASSERT_TRUE(first);
    // This attempt comes from the same process, so a lock owned per process, as with POSIX fcntl
    // record locks, would be granted here and fail the test.
    EXPECT_FALSE(InstanceLock::TryAcquire(folder.Path(), "PelimondScreenShot"));
    first.reset();
    EXPECT_TRUE(InstanceLock::TryAcquire(folder.Path(), "PelimondScreenShot"));
}

TEST(InstanceLock, DoesNotFollowASymbolicLinkPlantedAsTheLockFile) {
    PrivateFolder folder;
    PrivateFolder elsewhere;
    // The target is never created, so the link dangles. Opening it with O_CREAT alone would follow
    // the link and create the file, which the last check would notice.
    const auto target = std::filesystem::path(elsewhere.Path()) / "victim";
    std::filesystem::create_symlink(
        target, std::filesystem::path(folder.Path()) / "PelimondScreenShot.lock");
    EXPECT_FALSE(InstanceLock::TryAcquire(folder.Path(), "PelimondScreenShot"));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(UserRuntimeFolder, UsesAPrivateRuntimeFolderAndRefusesAnOpenOne) {
    PrivateFolder runtime;
    {
        ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.Path());
        EXPECT_EQ(UserRuntimeFolder(), runtime.Path());
    }
    PrivateFolder tmp;
    // Mode 0755 lets other users list and enter the folder, which is enough to have it refused;
    // the choice then falls to a folder under TMPDIR with the user id in its name.
    chmod(runtime.Path().c_str(), 0755);
    ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.Path());
    ScopedVariable tmpdir("TMPDIR", tmp.Path());
    const std::string fallback = UserRuntimeFolder();
    EXPECT_EQ(fallback, tmp.Path() + "/pelimond-" + std::to_string(getuid()));
    struct stat st {};
    ASSERT_EQ(stat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

struct SquatRow {
    const char* name;
    void (*plant)(const std::string& squatted, const std::string& elsewhere);
};

class SquattedTemporaryFolder : public testing::TestWithParam<SquatRow> {};

TEST_P(SquattedTemporaryFolder, IsRefusedForAPrivateFolderInTheCacheThatAnotherStartFindsToo) {
    PrivateFolder tmp;
    PrivateFolder home;
    PrivateFolder elsewhere;
    // Empty values count as unset here, so the cache path is built from HOME, which points at a
    // test folder to keep the user's real cache out of the test.
    ScopedVariable xdg("XDG_RUNTIME_DIR", "");
    ScopedVariable cache("XDG_CACHE_HOME", "");
    ScopedVariable homeVariable("HOME", home.Path());
    ScopedVariable tmpdir("TMPDIR", tmp.Path());
    const std::string squatted = tmp.Path() + "/pelimond-" + std::to_string(getuid());
    GetParam().plant(squatted, elsewhere.Path());

    const std::string folder = UserRuntimeFolder();
    EXPECT_EQ(folder, home.Path() + "/.cache/pelimond-screenshot");
    struct stat st {};
    // lstat reports a link itself, whereas stat would follow it and let a link to a directory pass
    // the S_ISDIR check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(UserRuntimeFolder(), folder) << "a second start looks in the same place";
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SquattedTemporaryFolder,
    testing::Values(SquatRow{"OpenToOthers",
                             [](const std::string& squatted, const std::string&) {
                                 // The umask trims the mode given to mkdir, for example 0777 to
                                 // 0755 under 022, so chmod sets it again.
                                 mkdir(squatted.c_str(), 0777);
                                 chmod(squatted.c_str(), 0777);
                             }},
                    SquatRow{"LinkToAnotherFolder",
                             [](const std::string& squatted, const std::string& elsewhere) {
                                 std::filesystem::create_directory_symlink(elsewhere, squatted);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserRuntimeFolder, AMissingTmpdirGivesTheSameFolderAsTheHandOffFolder) {
    ScopedVariable xdg("XDG_RUNTIME_DIR", "");
    // The expected path calls TemporaryFolder under the same variables, so both functions must
    // agree on what replaces a TMPDIR that does not exist.
    ScopedVariable tmpdir("TMPDIR", "/nonexistent/pmds");
    EXPECT_EQ(UserRuntimeFolder(), TemporaryFolder() + "/pelimond-" + std::to_string(getuid()));
}

TEST(HandOverMessage, OnlyTheKnownMessagesAreAccepted) {
    struct Row {
        std::string bytes;
        MessageState state;
    };
    // Incomplete is a beginning of a known message, the empty string included; Invalid is input
    // that no further byte can turn into one, such as a wrong letter or a byte after the newline.
    const Row rows[] = {
        {"show\n", MessageState::Complete},  {"", MessageState::Incomplete},
        {"sh", MessageState::Incomplete},    {"show", MessageState::Incomplete},
        {"show\n\n", MessageState::Invalid}, {"shoW\n", MessageState::Invalid},
        {"hide\n", MessageState::Invalid},   {std::string(1 << 20, 'x'), MessageState::Invalid},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClassifyHandOverMessage(row.bytes), row.state) << row.bytes.substr(0, 10);
}

TEST(HandOverMessage, EachRequestHasOneMessageThatNamesItBack) {
    struct Row {
        HandOverRequest request;
        std::string bytes;
    };
    const Row rows[] = {
        {HandOverRequest::Show, "show\n"},
        {HandOverRequest::CaptureScreen, "capture screen\n"},
        {HandOverRequest::CaptureWindow, "capture window\n"},
        {HandOverRequest::CaptureActive, "capture active\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HandOverMessageOf(row.request), row.bytes);
        EXPECT_EQ(ClassifyHandOverMessage(row.bytes), MessageState::Complete) << row.bytes;
        EXPECT_EQ(HandOverRequestOf(row.bytes), row.request) << row.bytes;
        // Without its newline a message is still a mere beginning: 14 of the 15 bytes of the
        // screen request are not enough to act on.
        EXPECT_EQ(ClassifyHandOverMessage(row.bytes.substr(0, row.bytes.size() - 1)),
                  MessageState::Incomplete)
            << row.bytes;
    }
    EXPECT_EQ(ClassifyHandOverMessage("capture all\n"), MessageState::Invalid);
    EXPECT_EQ(ClassifyHandOverMessage("capture screen\nshow\n"), MessageState::Invalid);
}

TEST(HandOverMessage, NoInstanceWhenNobodyListens) {
    PrivateFolder folder;
    EXPECT_EQ(SendHandOverRequest(folder.Path(), "PelimondScreenShot", HandOverRequest::Show,
                                  std::chrono::milliseconds(500)),
              HandOverResult::NoInstance);
}
