// A desktop of 16384 × 16384 pixels, a gigabyte a picture: the screen capture takes all
// of it, to the far corner, the view shows it and the Save command writes a PNG file
// that libpng reads back pixel for pixel. Where the memory for the shot runs out, the
// user is told and the picture is kept. Never a crash.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <fstream>
#include <iterator>

#include "DisplayTestMain.h"
#include "LibpngReference.h"
#include "MainWindowUnderTest.h"
#include "ModalAnswerer.h"
#include "ProgramUnderTest.h"
#include "SaveDialogDriver.h"
#include "TestClientPattern.h"
#include "TestClientWindow.h"
#include "TestPictures.h"

namespace {

constexpr int kSide = 16384;
constexpr int kPngEntry = 2;

class HugeDesktopTest : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        MakeWindow();
        ASSERT_TRUE(ShowWindow());
    }

    // Runs the command; what the message boxes say is kept.
    void Run(QAction* action) {
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told << box->text();
                box->accept();
            }
        });
        action->trigger();
    }

    double SecondsOf(const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    QStringList told;
};

TEST_F(HugeDesktopTest, TheWholeDesktopIsCapturedShownAndSavedOrTheUserIsTold) {
    TestClientWindow::Options options;
    options.geometry = Rect{kSide - 300, kSide - 200, kSide - 100, kSide - 50};
    options.overrideRedirect = true;  // exactly there, with no frame
    TestClientWindow corner(TestSession(), options);

    const double captureSeconds = SecondsOf([&] { Run(form->actCaptureScreen); });
    EXPECT_TRUE(form->isVisible());
    const Bitmap32& picture = form->Document().Picture();
    if (!told.isEmpty()) {
        // Not enough memory for the shot: said so, and the old (empty) picture is kept.
        EXPECT_TRUE(told.front().contains("memory") || told.front().contains("large"))
            << told.join("\n").toStdString();
        EXPECT_TRUE(picture.Empty());
        return;
    }
    ASSERT_EQ(picture.Width(), kSide);
    ASSERT_EQ(picture.Height(), kSide);
    EXPECT_EQ(picture.Pixel(kSide - 299, kSide - 199), kTestClientTopLeft | 0xFF000000u);
    EXPECT_EQ(picture.Pixel(kSide - 101, kSide - 51), kTestClientBottomRight | 0xFF000000u);

    const QImage view = form->PictureView()->grab().toImage();
    EXPECT_FALSE(view.isNull()) << "the view paints the picture scaled to fit";

    PrivateFolder folder;
    const std::string path = folder.Path() + "/huge.png";
    const double saveSeconds = SecondsOf(
        [&] { told << SaveThroughDialog(*form->actSaveScreenShot, kPngEntry, path).told; });
    ASSERT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    const DecodedPng decoded = DecodePngWithLibpng(file);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, kSide);
    EXPECT_EQ(decoded.height, kSide);
    EXPECT_TRUE(decoded.rgb == RgbBytesOf(picture)) << "libpng reads back the same pixels";

    RecordProperty("capture_seconds", std::to_string(captureSeconds));
    RecordProperty("png_save_seconds", std::to_string(saveSeconds));
    RecordProperty("png_bytes", std::to_string(file.size()));
    std::printf("16384 x 16384: capture %.2f s, PNG save %.2f s, %zu bytes\n", captureSeconds,
                saveSeconds, file.size());
}

// The address space of this process limited to what it uses now and a little less than
// one more picture, for the life of the object. The room left is wide, because Qt's
// threads reserve address space of their own (malloc arenas, stacks) at any time, and
// an allocation that fails inside Qt would end the test program.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(int64_t extraBytes) {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(VirtualBytes() + extraBytes);
        ok_ = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool Ok() const { return ok_; }

private:
    static int64_t VirtualBytes() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
        return 0;
    }
    rlimit saved_{};
    bool ok_ = false;
};

TEST_F(HugeDesktopTest, WithoutMemoryForTheShotTheUserIsToldAndThePictureKept) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
#endif
    const Bitmap32 picture = MakePatternPicture(37, 21);
    PutPicture(picture);
    {
        AddressSpaceLimit limit(int64_t{kSide} * kSide * 4 - (int64_t{64} << 20));
        ASSERT_TRUE(limit.Ok());
        Run(form->actCaptureScreen);
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().toStdString(),
              "Not enough memory for a picture of 16384 x 16384 pixels.");
    EXPECT_TRUE(form->isVisible()) << "the main window is back";
    EXPECT_EQ(form->Document().Picture(), picture);
}

}  // namespace
