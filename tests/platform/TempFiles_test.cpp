/*
 * Checks how CreatePrivateTempFile makes its folder and file, which folder TemporaryFolder settles
 * on, and which left-over folders RemoveOldPrivateTempFolders deletes. Each test works in a fresh
 * folder that SetUp makes and TearDown deletes with its content, and the table-driven tests derive
 * from the same fixture to get it. Where a test must know a folder name beforehand, it hands in
 * its own source of name parts, so that it can plant something at that name first. Tests of
 * TemporaryFolder change the environment only inside an inner block and compare the result after
 * the block has ended.
 */
#include "platform/TempFiles.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A folder of the test's own standing in for the temporary folder.
class TempFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // same string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pmds-temp-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        parent = pattern;
    }
    void TearDown() override { fs::remove_all(parent); }

    // Uses lstat so that a symbolic link reports its own mode and not its target's. The mask 07777
    // keeps the set-id and sticky bits too, so a comparison with 0700 also fails on a stray
    // special bit.
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    // A name source that gives the listed parts in turn.
    static std::function<std::string()> Parts(std::vector<std::string> parts) {
        // The counter sits behind a shared pointer because a std::function can be copied, and all
        // copies must go on counting together. Asking for more parts than listed makes at() throw,
        // so an unexpected extra attempt ends the test instead of repeating a name.
        auto next = std::make_shared<size_t>(0);
        return [parts, next] { return parts.at((*next)++); };
    }

    std::string parent;
};

TEST_F(TempFilesTest, MakesAPrivateFolderWithAnEmptyPrivateFile) {
    const std::string path = CreatePrivateTempFile(parent, "scr", "screenshot.png");
    const fs::path file(path);
    EXPECT_EQ(file.filename(), "screenshot.png");
    // The file lies two levels below the parent: the parent, then the new folder, then
    // screenshot.png.
    EXPECT_EQ(file.parent_path().parent_path(), fs::path(parent));
    const std::string folderName = file.parent_path().filename().string();
    EXPECT_TRUE(folderName.starts_with("scr")) << folderName;
    // Three characters are the prefix "scr", so more than six must follow it.
    EXPECT_GT(folderName.size(), 3u + 6u) << folderName;
    for (char c : folderName)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << folderName;
    EXPECT_EQ(ModeOf(file.parent_path().string()), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(TempFilesTest, EveryCallMakesANewFolder) {
    const std::string first = CreatePrivateTempFile(parent, "scr", "screenshot.bmp");
    const std::string second = CreatePrivateTempFile(parent, "scr", "screenshot.bmp");
    // Prefix and file name are the same in both calls, so only the folder's own part can make the
    // paths differ.
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

TEST_F(TempFilesTest, PlantedSymbolicLinkIsNotFollowed) {
    const fs::path victim = fs::path(parent) / "victim";
    fs::create_directory(victim);
    // The link takes the very name the first part leads to, "scr" + "PREDICTED". The call must
    // treat that name as taken and go on to "OTHER", without writing through the link into the
    // victim folder.
    fs::create_directory_symlink(victim, fs::path(parent) / "scrPREDICTED");
    const std::string path =
        CreatePrivateTempFile(parent, "scr", "screenshot.png", Parts({"PREDICTED", "OTHER"}));
    EXPECT_EQ(path, parent + "/scrOTHER/screenshot.png");
    EXPECT_TRUE(fs::is_empty(victim));
    EXPECT_TRUE(fs::is_symlink(fs::path(parent) / "scrPREDICTED"));
}

TEST_F(TempFilesTest, DanglingSymbolicLinkIsNotFollowed) {
    // The target is never created, so an existence check that follows links would call the name
    // free. The link itself must count as an occupied name.
    const fs::path target = fs::path(parent) / "would-be-made";
    fs::create_symlink(target, fs::path(parent) / "scrPREDICTED");
    const std::string path =
        CreatePrivateTempFile(parent, "scr", "screenshot.png", Parts({"PREDICTED", "OTHER"}));
    EXPECT_EQ(path, parent + "/scrOTHER/screenshot.png");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(TempFilesTest, ForeignFileOrFolderIsNotReused) {
    // The first two names are occupied by a file and by a folder open to everyone. Both must be
    // passed over, so the third part, "MINE", gives the folder.
    std::ofstream(fs::path(parent) / "scrFILE") << "someone else's";
    fs::create_directory(fs::path(parent) / "scrFOLDER");
    fs::permissions(fs::path(parent) / "scrFOLDER", fs::perms::all);
    const std::string path =
        CreatePrivateTempFile(parent, "scr", "screenshot.png", Parts({"FILE", "FOLDER", "MINE"}));
    EXPECT_EQ(path, parent + "/scrMINE/screenshot.png");
    EXPECT_TRUE(fs::is_empty(fs::path(parent) / "scrFOLDER"));
}

TEST_F(TempFilesTest, ModesHoldWhateverTheUmask) {
    // Under this mask a folder asked for with 0700 comes out as 0700 & ~0277 = 0500, so the 0700
    // expected below holds only if the mode is set apart from the mask. The mask belongs to the
    // whole process and is put back before anything is checked.
    const mode_t old = umask(0277);  // would leave the owner without write permission
    const std::string path = CreatePrivateTempFile(parent, "scr", "screenshot.png");
    umask(old);
    EXPECT_EQ(ModeOf(fs::path(path).parent_path().string()), 0700u);
    // Only the bits for group and others are checked here; the owner's bits on the file are left
    // open under this mask.
    EXPECT_EQ(ModeOf(path) & 0077, 0u);
}

TEST_F(TempFilesTest, MissingParentThrows) {
    // A missing parent is an error for the caller to handle; it is not created on the way.
    EXPECT_THROW(CreatePrivateTempFile(parent + "/missing", "scr", "screenshot.png"),
                 std::system_error);
}

struct FolderRow {
    const char* name;
    bool set;
    std::string tmpdir;  // "@" stands for the test's folder
    // False means that the answer must be /tmp.
    bool usesTmpdir;
};

// Sets or unsets TMPDIR for the object's life.
class ScopedTmpdir {
public:
    ScopedTmpdir(bool set, const std::string& value) {
        // The old value is copied into a string at once, because the pointer from getenv may no
        // longer be valid after setenv. An unset variable leaves saved_ empty, which tells the
        // destructor to unset it again; a variable set to an empty text is kept apart from that.
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        if (set)
            setenv("TMPDIR", value.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ~ScopedTmpdir() {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> saved_;
};

class TemporaryFolderTest : public TempFilesTest, public testing::WithParamInterface<FolderRow> {};

TEST_P(TemporaryFolderTest, TakesTmpdirOnlyWhenItIsAnAbsoluteFolder) {
    // The placeholder is replaced here because the rows are built before SetUp has made the
    // folder.
    const std::string value = GetParam().tmpdir == "@" ? parent : GetParam().tmpdir;
    std::string folder;
    {
        // The object ends with this block, so TMPDIR is already restored when the comparison below
        // runs.
        const ScopedTmpdir tmpdir(GetParam().set, value);
        folder = TemporaryFolder();
    }
    EXPECT_EQ(folder, GetParam().usesTmpdir ? value : std::string("/tmp"));
}

// Only an existing folder given by an absolute path is taken. "tmp" is refused for being relative,
// and a path that leads nowhere is refused although it is absolute.
INSTANTIATE_TEST_SUITE_P(Rows, TemporaryFolderTest,
                         testing::Values(FolderRow{"Unset", false, "", false},
                                         FolderRow{"Folder", true, "@", true},
                                         FolderRow{"Empty", true, "", false},
                                         FolderRow{"Relative", true, "tmp", false},
                                         FolderRow{"Missing", true, "/nonexistent/pmds", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SharedTmpdirRow {
    const char* name;
    mode_t mode;
    bool usesTmpdir;
};

class SharedTmpdirTest : public TempFilesTest,
                         public testing::WithParamInterface<SharedTmpdirRow> {};

TEST_P(SharedTmpdirTest, TakesTmpdirOnlyWhenNobodyElseCanRenameWhatIsInIt) {
    // mkdtemp made the folder with mode 0700, and chmod sets the row's mode exactly, since the
    // umask does not apply to it.
    ASSERT_EQ(chmod(parent.c_str(), GetParam().mode), 0);
    std::string folder;
    {
        ScopedEnvironment environment;
        environment.Set("TMPDIR", parent);
        // With a runtime folder set, a refused TMPDIR could give way to that folder instead of
        // /tmp.
        environment.Unset("XDG_RUNTIME_DIR");
        folder = TemporaryFolder();
    }
    EXPECT_EQ(folder, GetParam().usesTmpdir ? parent : std::string("/tmp"));
}

// Write permission for group or others lets them rename entries, so 0777, 0770 and 0703 are
// refused. The sticky bit in 01777 limits renaming to the owner of the entry or the folder and to
// root, so that mode is accepted although everyone can write.
INSTANTIATE_TEST_SUITE_P(Rows, SharedTmpdirTest,
                         testing::Values(SharedTmpdirRow{"Private", 0700, true},
                                         SharedTmpdirRow{"OpenToAllWithStickyBit", 01777, true},
                                         SharedTmpdirRow{"OpenToAll", 0777, false},
                                         SharedTmpdirRow{"OpenToTheGroup", 0770, false},
                                         SharedTmpdirRow{"OpenToOthersToWriteOnly", 0703, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TempFilesTest, ARefusedTmpdirGivesWayToTheUsersOwnRuntimeFolder) {
    const std::string shared = parent + "/shared";
    const std::string runtime = parent + "/runtime";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // The umask cuts the mode given to mkdir: with 022, 0777 becomes 0755, which nobody else can
    // write to. The chmod makes sure the folder really is open to all and so must be refused.
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    std::string folder;
    {
        ScopedEnvironment environment;
        environment.Set("TMPDIR", shared);
        environment.Set("XDG_RUNTIME_DIR", runtime);
        folder = TemporaryFolder();
    }
    EXPECT_EQ(folder, runtime);
}

// What lies in the temporary folder before the clean-up, and whether it must be gone after.
struct LeftOverRow {
    const char* name;
    std::string entry;
    mode_t mode;
    bool old;
    bool otherOwner;
    // The entry is a symbolic link to a folder kept elsewhere.
    bool link;
    bool removed;
};

class LeftOverTest : public TempFilesTest, public testing::WithParamInterface<LeftOverRow> {};

// Sets access and modification time two days back, twice the 24 hours used as the limit. lutimes
// changes a link itself and not its target, so a link and the folder behind it are aged one by
// one.
void MakeOld(const std::string& path) {
    const timeval twoDaysAgo{time(nullptr) - 2 * 24 * 3600, 0};
    const timeval times[2] = {twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(lutimes(path.c_str(), times), 0) << path;
}

TEST_P(LeftOverTest, OnlyOurOwnHandOffFoldersOlderThanADayAreRemoved) {
    const LeftOverRow& row = GetParam();
    if (row.otherOwner && getuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    const std::string outside = parent + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    std::ofstream(outside + "/keep") << "kept";
    const std::string path = parent + "/" + row.entry;
    // For the link row the real folder lies under "outside", and the entry in the temporary folder
    // only points to it.
    const std::string folder = row.link ? outside + "/linked" : path;
    ASSERT_EQ(mkdir(folder.c_str(), row.mode), 0);
    ASSERT_EQ(chmod(folder.c_str(), row.mode), 0);
    std::ofstream(folder + "/screenshot.png") << "picture";
    // A link planted inside the folder: when the folder is removed, the link may go but the file
    // it points to must stay.
    fs::create_symlink(outside + "/keep", folder + "/planted");
    if (row.otherOwner) {
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    if (row.link) fs::create_directory_symlink(folder, path);
    // Ageing comes last, because adding files to a folder sets its modification time to now.
    if (row.old) {
        MakeOld(folder);
        if (row.link) MakeOld(path);
    }

    RemoveOldPrivateTempFolders(parent, "scr", std::chrono::hours(24));

    // symlink_status looks at the entry itself, so a link that was left in place counts as still
    // there.
    EXPECT_EQ(!fs::exists(fs::symlink_status(path)), row.removed);
    EXPECT_TRUE(fs::exists(outside + "/keep")) << "no link is followed";
    if (row.link) {
        EXPECT_TRUE(fs::exists(folder + "/screenshot.png"));
    }
}

// Each row after the first changes one property of "OursAndOld", and that alone must save the
// folder. "AnotherName" has nine characters after the prefix where the removable name has ten, and
// 0755 is enough to count as not ours.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeftOverTest,
    testing::Values(LeftOverRow{"OursAndOld", "scrAb3dE6gH9j", 0700, true, false, false, true},
                    LeftOverRow{"OursAndFresh", "scrAb3dE6gH9j", 0700, false, false, false, false},
                    LeftOverRow{"OpenToOthers", "scrAb3dE6gH9j", 0755, true, false, false, false},
                    LeftOverRow{"AnotherName", "scrAb3dE6gH9", 0700, true, false, false, false},
                    LeftOverRow{"AnotherPrefix", "pmdAb3dE6gH9j", 0700, true, false, false, false},
                    LeftOverRow{"AnotherOwner", "scrAb3dE6gH9j", 0700, true, true, false, false},
                    LeftOverRow{"LinkToAFolder", "scrAb3dE6gH9j", 0700, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
