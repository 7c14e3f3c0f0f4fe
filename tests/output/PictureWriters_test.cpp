/*
 * Runs the BMP, JPEG and PNG writers through one set of tests, since they must treat files alike
 * whatever the format. A WriterCase supplies the save function and the leading bytes, and
 * ExpectRefused compares the folder before and after a failed save. The tests cover replacing
 * files, modes, links, refused paths and full disks. The last ones use AtomicFileWriter directly
 * and check how other exceptions turn into a SaveError.
 */
#include "output/PictureWriters.h"
#include "OutputTestHelpers.h"
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>
#include <functional>
#include <new>

namespace {

using Writer = void (*)(const Bitmap32&, const std::string&);

struct WriterCase {
    const char* name;
    Writer save;
    std::vector<uint8_t> magic;  // the first bytes of every file of the format
};

const std::vector<uint8_t> kOldFile(300000, 0xAB);  // larger than any file written here

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. stat
// follows links, so a link reports the mode of its target.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The umask belongs to the whole process, so the old one must come back even when a save throws.
// umask() returns the previous mask as it sets the new one, which lets the constructor do both in
// one call.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(umask(mask)) {}
    ~UmaskScope() { umask(old_); }

private:
    mode_t old_;
};

class Writers : public testing::TestWithParam<WriterCase> {
protected:
    void Save(const Bitmap32& picture, const std::string& path) { GetParam().save(picture, path); }

    // Saves and expects a SaveError with the reason; the old file and the folder must be
    // as they were.
    void ExpectRefused(const Bitmap32& picture, const TempFolder& folder, const std::string& name,
                       const std::string& reason) {
        const std::string path = folder.File(name);
        const std::set<std::string> before = folder.Entries();
        // ReadFileBytes gives nothing for a missing path or a folder, so the same comparison also
        // serves cases that have no old file.
        const std::vector<uint8_t> old = ReadFileBytes(path);
        try {
            Save(picture, path);
            // ADD_FAILURE records the failure and goes on, so the checks on the folder still run.
            // An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "saved";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_EQ(e.Reason(), reason);
        }
        EXPECT_TRUE(ReadFileBytes(path) == old) << "the old file changed";
        EXPECT_EQ(folder.Entries(), before) << "a temporary file was left";
    }
};

TEST_P(Writers, TheNameDoesNotChooseTheFormat) {
    TempFolder folder;
    for (const char* name : {"shot.bmp", "shot.jpg", "shot.png", "shot"}) {
        Save(MakePatternPicture(3, 2), folder.File(name));
        const std::vector<uint8_t> file = ReadFileBytes(folder.File(name));
        // std::equal reads as many bytes from the file as the magic has, so a shorter file must
        // stop the test here.
        ASSERT_GE(file.size(), GetParam().magic.size()) << name;
        EXPECT_TRUE(std::equal(GetParam().magic.begin(), GetParam().magic.end(), file.begin()))
            << name;
    }
}

TEST_P(Writers, ReplacingALargerFileLeavesNoTrailingBytes) {
    const Bitmap32 picture = MakePatternPicture(9, 7);
    TempFolder folder;
    Save(picture, folder.File("fresh"));
    WriteFileBytes(folder.File("old"), kOldFile);
    Save(picture, folder.File("old"));
    EXPECT_TRUE(ReadFileBytes(folder.File("old")) == ReadFileBytes(folder.File("fresh")));
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"fresh", "old"}));
}

TEST_P(Writers, SavingTwiceGivesTheSameBytesWhateverTheAlpha) {
    const Bitmap32 noisy = MakeNoisePicture(33, 17, 4);
    Bitmap32 opaque = noisy;
    opaque.MakeOpaque();
    TempFolder folder;
    Save(noisy, folder.File("a"));
    Save(noisy, folder.File("b"));
    // This picture differs from the first in its alpha alone, so equal files show that alpha does
    // not reach the output.
    Save(opaque, folder.File("c"));
    const std::vector<uint8_t> a = ReadFileBytes(folder.File("a"));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadFileBytes(folder.File("b")));
    EXPECT_TRUE(a == ReadFileBytes(folder.File("c")));
}

TEST_P(Writers, ANewFileGetsTheUsualModeLessTheUmask) {
    TempFolder folder;
    {
        // 0666 less 027 gives 0640. The scope ends before the mode is read, so the mask covers the
        // save alone.
        UmaskScope mask(027);
        Save(MakePatternPicture(2, 2), folder.File("shot"));
    }
    EXPECT_EQ(ModeOf(folder.File("shot")), 0640u);
}

TEST_P(Writers, AReplacedFileKeepsItsMode) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), kOldFile);
    // 0604 is an unlikely mode for a new file, so finding it afterwards means it was carried over
    // from the old one.
    chmod(folder.File("shot").c_str(), 0604);
    Save(MakePatternPicture(2, 2), folder.File("shot"));
    EXPECT_EQ(ModeOf(folder.File("shot")), 0604u);
    EXPECT_LT(ReadFileBytes(folder.File("shot")).size(), kOldFile.size());
}

TEST_P(Writers, ASymbolicLinkIsFollowedAndKept) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("real"));
    WriteFileBytes(folder.File("real/shot"), kOldFile);
    // The link's target is relative and is resolved from the folder that holds the link, not from
    // the working directory.
    std::filesystem::create_symlink("real/shot", folder.File("link"));
    Save(MakePatternPicture(3, 3), folder.File("link"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link")));
    EXPECT_LT(ReadFileBytes(folder.File("real/shot")).size(), kOldFile.size());
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"link", "real"}));
}

// An existing file there is written in place (AtomicFileWriterTargets_test).
TEST_P(Writers, AFolderWithoutWriteAccessRefusesANewFile) {
    TempFolder folder;
    chmod(folder.Path().c_str(), 0555);
    // Declared after the folder and so destroyed before it: the capabilities are back when
    // TempFolder removes its files.
    WithoutAccessOverride asUser;
    if (!asUser.Ok()) GTEST_SKIP() << "cannot drop the access-override capabilities";
    ExpectRefused(MakePatternPicture(5, 5), folder, "new", std::strerror(EACCES));
}

TEST_P(Writers, AReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), kOldFile);
    // The folder stays writable, and renaming over a file needs no write access to the file. The
    // refusal therefore has to come from the file's own mode.
    chmod(folder.File("shot").c_str(), 0444);
    WithoutAccessOverride asUser;
    if (!asUser.Ok()) GTEST_SKIP() << "cannot drop the access-override capabilities";
    ExpectRefused(MakePatternPicture(5, 5), folder, "shot", std::strerror(EACCES));
}

TEST_P(Writers, AFullFileSystemRefusesTheSave) {
    SmallFileSystem disk("size=64k,mode=0755");
    if (!disk.Ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    // The old file takes part of the 64 KiB, while the noise picture holds 270,000 bytes of
    // colour.
    WriteFileBytes(disk.Folder().File("shot"), std::vector<uint8_t>(5000, 1));
    // Noise does not compress: every format needs more room than is left.
    ExpectRefused(MakeNoisePicture(300, 300), disk.Folder(), "shot", std::strerror(ENOSPC));
}

TEST_P(Writers, PathsThatCannotBeFilesAreRefused) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("folder"));
    ExpectRefused(MakePatternPicture(2, 2), folder, "missing/shot", std::strerror(ENOENT));
    ExpectRefused(MakePatternPicture(2, 2), folder, "folder", std::strerror(EISDIR));
    // The device exists and can be written, but it is not a regular file. The reason is left open
    // here.
    EXPECT_THROW(Save(MakePatternPicture(2, 2), "/dev/null"), SaveError);
}

TEST_P(Writers, AnEmptyPictureIsRefused) {
    TempFolder folder;
    ExpectRefused(Bitmap32(), folder, "shot", "The picture is empty");
}

INSTANTIATE_TEST_SUITE_P(Formats, Writers,
                         testing::Values(WriterCase{"Bmp", SaveAsBmp, {'B', 'M'}},
                                         WriterCase{"Jpeg", SaveAsJpeg, {0xFF, 0xD8, 0xFF}},
                                         WriterCase{"Png", SaveAsPng, {0x89, 'P', 'N', 'G'}}),
                         [](const auto& info) { return info.param.name; });

TEST(AtomicFileWriter, NothingReplacesTheTargetWithoutCommit) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), {1, 2, 3});
    {
        // The inner scope destroys the writer without a Commit before the target is read again.
        AtomicFileWriter file(folder.File("shot"));
        const uint8_t bytes[] = {9, 9};
        file.Write(bytes);
        EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot"})
            << "the new file has no name while it is written";
    }
    EXPECT_EQ(ReadFileBytes(folder.File("shot")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot"});
}

TEST(AtomicFileWriter, ALongNameStillGetsATemporaryBesideIt) {
    TempFolder folder;
    // Common Linux file systems allow names of 255 bytes, so 250 leaves just five for anything
    // added to the name.
    const std::string name(250, 'n');
    AtomicFileWriter file(folder.File(name));
    const uint8_t bytes[] = {7};
    file.Write(bytes);
    file.Commit();
    EXPECT_EQ(ReadFileBytes(folder.File(name)), std::vector<uint8_t>{7});
}

}  // namespace

namespace {

// Gives back the SaveError that RethrowAsSaveError makes of whatever fail throws. The call sits in
// the inner handler, where that exception is still the current one, and the outer handler catches
// the result.
SaveError Rethrown(const std::function<void()>& fail) {
    try {
        try {
            fail();
        } catch (...) {
            RethrowAsSaveError("/x/shot.png");
        }
    } catch (const SaveError& e) {
        return e;
    }
    return SaveError("", "nothing was thrown");
}

TEST(SaveError, EveryFailureOfAWriterBecomesASaveErrorForThePath) {
    // A SaveError keeps its own path and is not given the one passed to RethrowAsSaveError.
    EXPECT_EQ(Rethrown([] { throw SaveError("/y/other.png", "Disk on fire"); }).Path(),
              "/y/other.png");
    EXPECT_EQ(Rethrown([] { throw std::bad_alloc(); }).Reason(), "Not enough memory");
    const SaveError e = Rethrown([] { throw std::runtime_error("The PNG compressor failed"); });
    EXPECT_STREQ(e.what(), "Could not save \"/x/shot.png\": The PNG compressor failed");
}

}  // namespace
