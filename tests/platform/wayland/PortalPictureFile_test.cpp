/*
 * Checks how TakePortalPicture reads a saved screenshot and what it leaves on disk. A plain file
 * of our own is removed after reading, whether it decodes or not. A path that leads to anything
 * else is refused with a reason, and the folder's entries must be the same before and after. The
 * fixture makes a new folder for each test, and the rows of the refusal table use its public
 * members to build their own path in it.
 */
#include "platform/wayland/PortalPictureFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// A user other than the one running the tests, to own a file that is not ours.
constexpr uid_t kOtherUser = 65534;

// A folder of the test's own standing in for the Pictures folder the portal saves into.
class PortalPictureFileTest : public testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pmds-portal-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // A picture of 3 x 2 pixels, each of its own colour, saved as the portal would.
    std::string SavePicture(const std::string& name) {
        QImage image(3, 2, QImage::Format_ARGB32);
        // Red follows the column and green the row, so swapped axes or channels would show. The
        // pixels are opaque and PNG loses nothing, so the test can compare them exactly.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.setPixel(x, y, qRgba(40 * x, 100 * y, 7 + x + y, 255));
        const std::string path = folder / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    // A folder is listed in no fixed order, so the entries go into a set, and two listings can be
    // compared directly. It holds paths only and says nothing about the content.
    std::set<fs::path> Entries() const {
        std::set<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path());
        return entries;
    }

    fs::path folder;
};

TEST_F(PortalPictureFileTest, ReadsThePictureWithItsPixelsAndRemovesTheFile) {
    const std::string path = SavePicture("Screenshot.png");
    const CaptureResult result = TakePortalPicture(path);
    ASSERT_EQ(result.outcome, CaptureResult::Outcome::Captured) << result.failure;
    ASSERT_EQ(result.picture.Width(), 3);
    ASSERT_EQ(result.picture.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(result.picture.Pixel(x, y), MakeColor32(40 * x, 100 * y, 7 + x + y))
                << x << "," << y;
    // The file was only a means of handing over the picture, so it must not stay in the user's
    // folder.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PortalPictureFileTest, AFileThatIsNoPictureFailsAndIsRemoved) {
    // The file is plain, ours and has one name, so it passes the checks on the path and fails only
    // when it is decoded. It is then removed like a good one, and the message names the path.
    const std::string path = folder / "Screenshot.png";
    std::ofstream(path) << "not a picture";
    const CaptureResult result = TakePortalPicture(path);
    EXPECT_EQ(result.outcome, CaptureResult::Outcome::Failed);
    EXPECT_NE(result.failure.find(path), std::string::npos) << result.failure;
    EXPECT_FALSE(fs::exists(path));
}

// A name that does not lead to a plain file the portal made for us alone: the answer
// may not come from the portal, and what the name leads to is left as it is.
struct RefusedPath {
    const char* name;
    // Runs in the test's body, because the folder does not exist yet when the rows are built.
    std::function<std::string(PortalPictureFileTest&)> make;  // returns the path to take
    // A part of the expected message. Without it a row would also pass if its path were refused on
    // other grounds.
    const char* reason;
};

class RefusedPathTest : public PortalPictureFileTest,
                        public testing::WithParamInterface<RefusedPath> {};

TEST_P(RefusedPathTest, IsRefusedAndLeftAlone) {
    // Compares with the name in the table below, so the two must be changed together; otherwise
    // chown fails for an ordinary user instead of the test being skipped.
    if (std::string(GetParam().name) == "another_users_file" && geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const std::string path = GetParam().make(*this);
    // Taken after the row has built its entries and before the call, so a removed or added name
    // shows as a difference.
    const std::set<fs::path> before = Entries();
    const CaptureResult result = TakePortalPicture(path);
    EXPECT_EQ(result.outcome, CaptureResult::Outcome::Failed);
    EXPECT_NE(result.failure.find(GetParam().reason), std::string::npos) << result.failure;
    EXPECT_EQ(Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    PortalPictureFile, RefusedPathTest,
    testing::Values(RefusedPath{"link_to_a_picture",
                                [](PortalPictureFileTest& test) {
                                    // The target is a good picture of our own, so the link is the
                                    // only ground for refusal. Both names must still be there
                                    // afterwards.
                                    const std::string target = test.SavePicture("secret.png");
                                    const std::string link = test.folder / "Screenshot.png";
                                    fs::create_symlink(target, link);
                                    return link;
                                },
                                "is a link"},
                    RefusedPath{"another_users_file",
                                [](PortalPictureFileTest& test) {
                                    const std::string path = test.SavePicture("Screenshot.png");
                                    EXPECT_EQ(chown(path.c_str(), kOtherUser, kOtherUser), 0);
                                    return path;
                                },
                                "belongs to another user"},
                    RefusedPath{"picture_with_a_second_name",
                                [](PortalPictureFileTest& test) {
                                    const std::string path = test.SavePicture("Screenshot.png");
                                    // A hard link is a second name for the same file, so type and
                                    // owner look right and only the link count of 2 tells it
                                    // apart.
                                    fs::create_hard_link(path, test.folder / "elsewhere.png");
                                    return path;
                                },
                                "has other names"},
                    RefusedPath{"folder",
                                [](PortalPictureFileTest& test) {
                                    const std::string path = test.folder / "Screenshot.png";
                                    // A folder with a picture's name: the name says nothing about
                                    // what it leads to.
                                    fs::create_directory(path);
                                    return path;
                                },
                                "is not a plain file"}),
    [](const testing::TestParamInfo<RefusedPath>& info) { return info.param.name; });

}  // namespace
