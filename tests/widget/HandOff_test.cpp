/*
 * Checks what reaches other programs when the main window hands its picture to an editor or a mail
 * program. A typical test triggers a command, waits until a recorder stub found first on PATH has
 * noted its call, and compares the noted arguments, file mode and content with the picture. Mail
 * hand-offs run on threads of their own, so a counting shell around the real one tells how many
 * have come back, and teardown waits until that matches the mails started. PATH and TMPDIR have to
 * be set before the services are first made.
 */
#include "ChildProcess.h"
#include "DisplayTestMain.h"
#include "LibpngReference.h"
#include "MainWindowUnderTest.h"
#include "ScopedEnvironment.h"
#include "StubDesktopTools.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <atomic>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

constexpr auto kCallTimeout = 20s;

// The program's own shell, counting the mail hand-offs that have come back.
class CountingShell : public Shell {
public:
    explicit CountingShell(std::unique_ptr<Shell> inner) : inner_(std::move(inner)) {}
    void Open(const std::string& fileOrAddress) override {
        // Counted before the inner call, so a hand-off that finds no program to start still counts
        // as asked.
        ++opensAsked;
        inner_->Open(fileOrAddress);
    }
    void SendMailWithAttachment(const std::string& attachment) override {
        ++mailsAsked;
        inner_->SendMailWithAttachment(attachment);
        // Reached only once the inner call is back: with two mail programs held open, mailsAsked
        // is 2 while this is still 0.
        ++mailsReturned;
    }
    // Atomic because mail threads raise the counts while the test thread reads them.
    std::atomic<int> opensAsked = 0;
    std::atomic<int> mailsAsked = 0;
    std::atomic<int> mailsReturned = 0;

private:
    std::unique_ptr<Shell> inner_;
};

// lstat does not follow links, so a link in the file's place would show its own mode and not its
// target's. The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. If
// the call fails, the zeroed struct gives 0 and the failure names the path.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The main window with a picture, the real xdg shell and stand-ins for the programs
// first on PATH; the temporary folder is the test's own.
class HandOffTest : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        stubs.AddRecorder("xdg-open");
        stubs.AddRecorder("xdg-email");
        environment.Set("PATH", stubs.PathWithStubsFirst());
        temp = fs::path(stubs.Folder()) / "tmp";
        fs::create_directory(temp);
        environment.Set("TMPDIR", temp.string());

        // The platform's shell is moved into the wrapper first, and the wrapper then takes its
        // place. This comes before MakeWindow so that the window is built over the counting shell.
        // The platform owns the wrapper; the pointer only looks at it.
        countingShell = &UseShell(std::make_unique<CountingShell>(std::move(Services().shell)));
        MakeWindow();
        PutPicture(picture);
        ASSERT_TRUE(ShowWindow());
    }

    void TearDown() override {
        // A test that failed half way may have left programs held; unless they are let go, the
        // wait below would run to its full timeout.
        stubs.Hold(false);
        // Mail threads still running use the shell; let them end first.
        EXPECT_TRUE(
            WaitUntil([&] { return countingShell->mailsReturned == mailsStarted; }, kCallTimeout));
    }

    // Does not wait for the mail program. A test that expects a mail to go out has to start it
    // here, because TearDown compares the two counts for equality.
    void SendMail() {
        form->actSendViaEmail->trigger();
        ++mailsStarted;
    }

    // Expects the layout temp/scrAb12/screenshot.png: the grandparent must be the test's temporary
    // folder and the parent a private folder with a plain alphanumeric name. The file must still
    // be there, since its mode is read from disk.
    void ExpectPrivateFile(const std::string& path) {
        const fs::path file(path);
        EXPECT_EQ(file.parent_path().parent_path(), temp) << path;
        const std::string folder = file.parent_path().filename().string();
        EXPECT_TRUE(folder.starts_with("scr")) << path;
        for (char c : folder) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << path;
        EXPECT_EQ(ModeOf(file.parent_path()), 0700u) << path;
        EXPECT_EQ(ModeOf(file), 0600u) << path;
    }

    // Compares decoded pixels rather than file bytes, so a change of compression does not matter.
    // Only the colour channels are compared.
    void ExpectPngOfThePicture(const std::string& content) {
        const DecodedPng png = DecodePngWithLibpng({content.begin(), content.end()});
        EXPECT_EQ(png.error, "");
        EXPECT_EQ(png.width, picture.Width());
        EXPECT_EQ(png.height, picture.Height());
        EXPECT_EQ(png.rgb, RgbBytesOf(picture));
    }

    // Red on blue with an odd size: a swapped channel or a padding error shows.
    const Bitmap32 picture = MakePatternPicture(37, 21);
    // Declared before environment and so destroyed after it, since PATH and TMPDIR point into the
    // folder of the stubs.
    StubDesktopTools stubs;
    ScopedEnvironment environment;
    fs::path temp;
    CountingShell* countingShell = nullptr;
    int mailsStarted = 0;
};

TEST_F(HandOffTest, EditorGetsAPrivateBmpOfThePicture) {
    form->actOpenInEditor->trigger();
    ASSERT_TRUE(stubs.WaitForCalls("xdg-open", 1, kCallTimeout));
    const auto call = stubs.Calls("xdg-open").at(0);
    ASSERT_EQ(call.arguments.size(), 1u);
    const std::string path = call.arguments[0];
    EXPECT_EQ(fs::path(path).filename(), "screenshot.bmp");
    ExpectPrivateFile(path);
    // This is the mode noted with the call; ExpectPrivateFile looked at the file on disk
    // afterwards.
    EXPECT_EQ(call.fileMode, "600");
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(call.fileContent.data()),
                                   static_cast<int>(call.fileContent.size()), "BMP"));
    ASSERT_EQ(image.size(), QSize(picture.Width(), picture.Height()));
    // Mismatches are counted so that a swapped channel gives one failure and not up to 777 (37 x
    // 21). The mask leaves the alpha byte out.
    int wrong = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            wrong += (image.pixel(x, y) & 0xFFFFFFu) != (picture.Pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0);
}

TEST_F(HandOffTest, MailGetsAPrivatePngNamedScreenshotPng) {
    SendMail();
    ASSERT_TRUE(stubs.WaitForCalls("xdg-email", 1, kCallTimeout));
    const auto call = stubs.Calls("xdg-email").at(0);
    ASSERT_EQ(call.arguments.size(), 2u);
    EXPECT_EQ(call.arguments[0], "--attach");
    EXPECT_EQ(call.fileName, "screenshot.png");
    EXPECT_EQ(call.fileMode, "600");
    ExpectPrivateFile(call.arguments[1]);
    ExpectPngOfThePicture(call.fileContent);
}

// In a folder open to everyone and without the sticky bit, any user could rename or replace the
// private folder inside it. The program must therefore pass TMPDIR over and use /tmp.
TEST_F(HandOffTest, MailIsNeverAttachedFromATemporaryFolderOthersCanChange) {
    fs::permissions(temp, fs::perms::all);  // open to everyone, no sticky bit
    // Keeps the expected place from depending on the session that runs the test.
    environment.Unset("XDG_RUNTIME_DIR");
    SendMail();
    ASSERT_TRUE(stubs.WaitForCalls("xdg-email", 1, kCallTimeout));
    const fs::path attachment = stubs.Calls("xdg-email").at(0).arguments.at(1);
    EXPECT_EQ(attachment.parent_path().parent_path(), "/tmp") << attachment;
    EXPECT_EQ(ModeOf(attachment.parent_path()), 0700u) << attachment;
    // This folder lies outside the test's own temporary folder, so it is removed here.
    fs::remove_all(attachment.parent_path());
}

TEST_F(HandOffTest, TwoHandOffsInARowMakeTwoFiles) {
    form->actOpenInEditor->trigger();
    form->actOpenInEditor->trigger();
    SendMail();
    SendMail();
    ASSERT_TRUE(stubs.WaitForCalls("xdg-open", 2, kCallTimeout));
    ASSERT_TRUE(stubs.WaitForCalls("xdg-email", 2, kCallTimeout));
    const auto edits = stubs.Calls("xdg-open");
    const auto mails = stubs.Calls("xdg-email");
    // The file names are the same, so it is the folders that must differ. The checks do not depend
    // on which call was noted first.
    EXPECT_NE(edits[0].arguments.at(0), edits[1].arguments.at(0));
    EXPECT_NE(mails[0].arguments.at(1), mails[1].arguments.at(1));
    for (const auto& call : {edits[0], edits[1]}) EXPECT_TRUE(fs::exists(call.arguments.at(0)));
    for (const auto& call : {mails[0], mails[1]}) ExpectPngOfThePicture(call.fileContent);
}

// The first message window is still open (its program has not returned) when the
// second hand-off starts; the main window stays usable throughout.
TEST_F(HandOffTest, SecondMailWhileTheFirstIsOpen) {
    stubs.Hold(true);
    SendMail();
    // The second mail starts only when the first is known to be held, which makes the overlap
    // certain.
    ASSERT_TRUE(WaitUntil([&] { return stubs.HeldCount() == 1; }, kCallTimeout));
    SendMail();
    ASSERT_TRUE(WaitUntil([&] { return stubs.HeldCount() == 2; }, kCallTimeout));
    EXPECT_EQ(countingShell->mailsReturned, 0);
    form->actOpenInEditor->trigger();
    EXPECT_TRUE(stubs.WaitForCalls("xdg-open", 1, kCallTimeout));
    stubs.Hold(false);
    EXPECT_TRUE(WaitUntil([&] { return countingShell->mailsReturned == 2; }, kCallTimeout));
    const auto mails = stubs.Calls("xdg-email");
    ASSERT_EQ(mails.size(), 2u);
    for (const auto& call : mails) ExpectPngOfThePicture(call.fileContent);
}

// Through the system's own xdg-email to the mail program registered for mailto.
TEST_F(HandOffTest, MailReachesTheRegisteredMailProgramThroughXdgEmail) {
    // With the stubs gone, the lookup goes on along PATH to the system's scripts. xdg-open goes
    // too, because xdg-email can pass the address on through it.
    for (const char* stub : {"xdg-email", "xdg-open"})
        fs::remove(fs::path(stubs.BinFolder()) / stub);
    stubs.AddRecorder("test-mail");
    stubs.RegisterAsMailHandler("test-mail", environment);
    SendMail();
    ASSERT_TRUE(stubs.WaitForCalls("test-mail", 1, kCallTimeout));
    const auto call = stubs.Calls("test-mail").at(0);
    ASSERT_EQ(call.arguments.size(), 1u);
    // Only the start is compared, as the rest of the folder name differs from run to run. The path
    // must stand in the address unescaped.
    EXPECT_TRUE(call.arguments[0].starts_with("mailto:?attach=" + temp.string() + "/scr"))
        << call.arguments[0];
    EXPECT_EQ(call.fileName, "screenshot.png");
    EXPECT_EQ(call.fileMode, "600");
    ExpectPngOfThePicture(call.fileContent);
}

TEST_F(HandOffTest, EmptyPictureHandsNothingOff) {
    form->Document().Picture() = Bitmap32();
    // Called directly because trigger() does nothing on a disabled action, and the commands' own
    // handling of an empty picture would go untested. SendMail is not used either, so TearDown
    // expects no mail to return.
    form->actOpenInEditorExecute();
    form->actSendViaEmailExecute();
    QCoreApplication::sendPostedEvents();  // and whatever the commands left for later
    EXPECT_EQ(countingShell->opensAsked.load(), 0);
    EXPECT_EQ(countingShell->mailsAsked.load(), 0);
    EXPECT_TRUE(stubs.Calls("xdg-open").empty());
    EXPECT_TRUE(stubs.Calls("xdg-email").empty());
    EXPECT_TRUE(fs::is_empty(temp));
}

struct NoHandlerRow {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool realXdgUtils;  // false: no xdg-open or xdg-email at all
};

class NoHandlerTest : public HandOffTest, public testing::WithParamInterface<NoHandlerRow> {};

// Without any program to take the picture, the commands end quietly: no message, no
// wait, and the mail thread ends.
TEST_P(NoHandlerTest, HandOffsEndQuietly) {
    const fs::path empty = fs::path(stubs.Folder()) / "empty";
    fs::create_directories(empty / "data");
    fs::create_directories(empty / "config");
    // Set after the window was made, so the test relies on PATH being searched at the time of the
    // hand-off. Both values leave the stub folder out.
    environment.Set("PATH", GetParam().realXdgUtils ? "/usr/bin:/bin" : empty.string());
    // Empty data and config folders hide the handlers registered on the machine that runs the
    // test.
    environment.Set("XDG_DATA_HOME", (empty / "data").string());
    environment.Set("XDG_DATA_DIRS", (empty / "data").string());
    environment.Set("XDG_CONFIG_HOME", (empty / "config").string());
    environment.Set("XDG_CONFIG_DIRS", (empty / "config").string());
    // A browser name that cannot be found keeps xdg-open from starting an installed browser.
    environment.Set("BROWSER", "pmds-no-such-browser");
    environment.Unset("MAILER");
    environment.Unset("XDG_CURRENT_DESKTOP");

    form->actOpenInEditor->trigger();
    SendMail();
    EXPECT_TRUE(WaitUntil(
        [&] {
            QApplication::processEvents();
            return countingShell->mailsReturned == 1;
        },
        kCallTimeout));
    // A message about the hand-offs would be shown from what they left queued.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Shows that the command did reach the shell, so the quiet end is not that of a command that
    // never ran.
    EXPECT_EQ(countingShell->opensAsked.load(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(stubs.Calls("xdg-open").empty());
    EXPECT_TRUE(stubs.Calls("xdg-email").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, NoHandlerTest,
                         testing::Values(NoHandlerRow{"NoXdgUtils", false},
                                         NoHandlerRow{"NothingRegistered", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
