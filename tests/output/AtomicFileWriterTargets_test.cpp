// What the file writer does with links, shared folders, hard links and files it may write
// but not replace: nothing of the user's is lost, exposed or changed in kind.
#include "OutputTestHelpers.h"
#include "output/AtomicFileWriter.h"
#include "output/SaveError.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <optional>

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOld(20000, 0xAB);
const std::vector<uint8_t> kNew = {1, 2, 3, 4, 5, 6, 7};

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    AtomicFileWriter file(path);
    file.Write(bytes);
    file.Commit();
}

// The reason a save was refused; empty when it was not.
std::string RefusalOf(const std::string& path, const std::vector<uint8_t>& bytes) {
    try {
        Save(path, bytes);
    } catch (const SaveError& e) {
        EXPECT_EQ(e.Path(), path);
        return e.Reason();
    }
    return "";
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// A user made for the test when it runs as root.
std::optional<passwd> TestUser(const char* name) {
    if (getuid() != 0) return std::nullopt;
    if (!getpwnam(name)) {
        const std::string add = std::string("useradd --no-create-home --shell /bin/false ") + name;
        EXPECT_EQ(std::system(add.c_str()), 0);
    }
    const passwd* user = getpwnam(name);
    return user ? std::optional<passwd>(*user) : std::nullopt;
}

// Saves as the given user in a child process; true when the save succeeded.
bool SaveAsUser(const passwd& user, const std::string& path, const std::vector<uint8_t>& bytes) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(user.pw_gid) != 0 || setuid(user.pw_uid) != 0)
            _exit(2);
        try {
            Save(path, bytes);
        } catch (const SaveError&) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that everyone may write, with the sticky bit, as /tmp is.
class SharedFolder : public TempFolder {
public:
    SharedFolder() { chmod(Path().c_str(), 01777); }
};

TEST(SharedFolderLinks, OnlyOurOwnLinksAreFollowed) {
    const auto attacker = TestUser("pmdsother");
    if (!attacker) GTEST_SKIP() << "needs root to make a second user";
    TempFolder home;
    SharedFolder shared;
    WriteFileBytes(home.File(".bashrc"), kOld);
    WriteFileBytes(home.File("mine.png"), kOld);
    fs::create_symlink(home.File(".bashrc"), shared.File("shot.png"));
    ASSERT_EQ(lchown(shared.File("shot.png").c_str(), attacker->pw_uid, attacker->pw_gid), 0);
    fs::create_symlink(home.File("mine.png"), shared.File("mine.png"));

    const std::string reason = RefusalOf(shared.File("shot.png"), kNew);
    EXPECT_NE(reason.find("symbolic link"), std::string::npos) << reason;
    EXPECT_TRUE(ReadFileBytes(home.File(".bashrc")) == kOld) << "the victim's file is untouched";
    EXPECT_TRUE(fs::is_symlink(shared.File("shot.png")));

    Save(shared.File("mine.png"), kNew);
    EXPECT_TRUE(ReadFileBytes(home.File("mine.png")) == kNew) << "our own link is followed";
    EXPECT_TRUE(fs::is_symlink(shared.File("mine.png")));
    EXPECT_EQ(home.Entries(), (std::set<std::string>{".bashrc", "mine.png"}));
    EXPECT_EQ(shared.Entries(), (std::set<std::string>{"mine.png", "shot.png"}));
}

TEST(LinkTargets, ADanglingLinkGetsTheFileItPointsTo) {
    TempFolder folder;
    fs::create_directory(folder.File("real"));
    fs::create_symlink("real/shot.png", folder.File("link"));
    Save(folder.File("link"), kNew);
    EXPECT_TRUE(fs::is_symlink(folder.File("link"))) << "the link stays a link";
    EXPECT_TRUE(ReadFileBytes(folder.File("real/shot.png")) == kNew);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"link", "real"}));
}

struct SpecialTarget {
    const char* name;
    std::string (*make)(const TempFolder&);  // makes the object, returns the link's target
};
void PrintTo(const SpecialTarget& row, std::ostream* out) { *out << row.name; }

class LinkToSpecialFile : public testing::TestWithParam<SpecialTarget> {};

TEST_P(LinkToSpecialFile, IsRefusedAndStaysALink) {
    TempFolder folder;
    const std::string target = GetParam().make(folder);
    fs::create_symlink(target, folder.File("link"));
    const fs::file_type kind = fs::status(target).type();
    const std::set<std::string> before = folder.Entries();

    EXPECT_EQ(RefusalOf(folder.File("link"), kNew), "Not a regular file");
    EXPECT_TRUE(fs::is_symlink(folder.File("link")));
    EXPECT_EQ(fs::status(target).type(), kind);
    EXPECT_EQ(folder.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, LinkToSpecialFile,
    testing::Values(SpecialTarget{"PipeWithoutAName",
                                  [](const TempFolder&) {
                                      // Kept open for the rest of the test program.
                                      static int ends[2] = {-1, -1};
                                      if (ends[0] < 0) {
                                          EXPECT_EQ(pipe(ends), 0);
                                      }
                                      return "/proc/self/fd/" + std::to_string(ends[1]);
                                  }},
                    SpecialTarget{"Pipe",
                                  [](const TempFolder& folder) {
                                      EXPECT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
                                      return folder.File("pipe");
                                  }},
                    SpecialTarget{"Device",
                                  [](const TempFolder&) { return std::string("/dev/null"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases in which the new picture goes into the existing file: its inode, links,
// owner, group and mode stay, and nothing is left beside it.
void ExpectWrittenInPlace(const std::string& path, const struct stat& before) {
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(ReadFileBytes(path) == kNew) << "the new bytes and no trailing old ones";
}

TEST(WrittenInPlace, AWritableFileInAFolderWeMayNotWrite) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), kOld);
    chmod(folder.Path().c_str(), 0555);
    WithoutAccessOverride asUser;
    if (!asUser.Ok()) GTEST_SKIP() << "cannot drop the access-override capabilities";
    const struct stat before = StatOf(folder.File("shot"));
    Save(folder.File("shot"), kNew);
    ExpectWrittenInPlace(folder.File("shot"), before);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot"});
}

TEST(WrittenInPlace, AFileWithAnotherHardLink) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), kOld);
    fs::create_hard_link(folder.File("shot"), folder.File("copy"));
    const struct stat before = StatOf(folder.File("shot"));
    Save(folder.File("shot"), kNew);
    ExpectWrittenInPlace(folder.File("shot"), before);
    EXPECT_TRUE(ReadFileBytes(folder.File("copy")) == kNew)
        << "the other link sees the new picture";
}

TEST(WrittenInPlace, AGroupSharedFileOfAnotherOwner) {
    const auto owner = TestUser("pmdsother");
    const auto saver = TestUser("pmdssaver");
    if (!owner || !saver) GTEST_SKIP() << "needs root to make two users";
    TempFolder folder;
    chmod(folder.Path().c_str(), 0777);
    WriteFileBytes(folder.File("team.png"), kOld);
    ASSERT_EQ(chown(folder.File("team.png").c_str(), owner->pw_uid, owner->pw_gid), 0);
    chmod(folder.File("team.png").c_str(), 0666);
    const struct stat before = StatOf(folder.File("team.png"));
    ASSERT_TRUE(SaveAsUser(*saver, folder.File("team.png"), kNew));
    ExpectWrittenInPlace(folder.File("team.png"), before);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"team.png"});
}

TEST(WrittenInPlace, AFullDiskIsFoundBeforeTheOldPictureIsTouched) {
    SmallFileSystem disk("size=64k,mode=0755");
    if (!disk.Ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const TempFolder& folder = disk.Folder();
    WriteFileBytes(folder.File("shot"), kOld);
    chmod(folder.Path().c_str(), 0555);
    WithoutAccessOverride asUser;
    if (!asUser.Ok()) GTEST_SKIP() << "cannot drop the access-override capabilities";
    EXPECT_EQ(RefusalOf(folder.File("shot"), std::vector<uint8_t>(200000, 7)),
              std::strerror(ENOSPC));
    EXPECT_TRUE(ReadFileBytes(folder.File("shot")) == kOld);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot"});
}

}  // namespace
