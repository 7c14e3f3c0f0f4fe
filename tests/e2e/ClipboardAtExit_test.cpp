// A copied picture outlives the program when a clipboard manager runs: the program hands
// the clipboard over as it ends, and another program then reads the picture from the
// manager. The desktop is 4K noise, whose PNG (about 25 MB) is larger than the X server
// takes in one request, so it can only travel in pieces (INCR).
#include <gtest/gtest.h>

#include "ClipboardManager.h"
#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "LibpngReference.h"
#include "ProgramUnderTest.h"
#include "RootBackground.h"
#include "TestConnection.h"
#include "TestPictures.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr char kWindowClass[] = "TfrmPMDMain";

class ClipboardAtExitTest : public testing::Test {
protected:
    // Nothing but the noise on the screen: no tray host, whose panel would be in the shot.
    void SetUp() override {
        if (TestSession().TrayHostRunning()) TestSession().StopTrayHost();
        TestConnection connection(desktop.Display());
        SetRootBackground(connection.Get(), noise);
    }

    bool ShownInFront() {
        return desktop.WindowViewable(window) && desktop.ActiveWindow() == window;
    }

    bool ClipboardOffers(const std::string& target) {
        const auto targets = desktop.ClipboardTargets();
        return std::find(targets.begin(), targets.end(), target) != targets.end();
    }

    // Starts the program, captures the screen by its hotkey and copies the picture.
    void CopyTheDesktopInTheProgram() {
        program = StartProgram(desktop.Display(), runtime.Path());
        window = desktop.WaitForWindowByClass(kWindowClass, 20s).value_or(0);
        ASSERT_NE(window, 0u) << "the main window did not appear";
        ASSERT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s));
        desktop.Key("Print");
        WaitUntil([&] { return !desktop.WindowViewable(window); }, 5s);  // hidden for the shot
        ASSERT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s));
        desktop.Key("ctrl+c");
        ASSERT_TRUE(WaitUntil([&] { return ClipboardOffers("image/png"); }, 20s));
    }

    DesktopDriver desktop{TestSession().Display()};
    const Bitmap32 noise = MakeNoisePicture(3840, 2160);
    PrivateFolder runtime;
    ChildProcess program;
    unsigned long window = 0;
};

TEST_F(ClipboardAtExitTest, ALargePictureStaysWithTheManagerAfterTheProgramEnds) {
    ClipboardManager manager(desktop.Display());
    ASSERT_NO_FATAL_FAILURE(CopyTheDesktopInTheProgram());

    desktop.CloseWindow(window);
    ASSERT_EQ(program.Wait(120s), 0) << "the program ends normally";
    EXPECT_NE(manager.Log().find("saved image/png "), std::string::npos) << manager.Log();

    const std::string png = desktop.ReadClipboard("image/png");
    const DecodedPng decoded = DecodePngWithLibpng({png.begin(), png.end()});
    ASSERT_EQ(decoded.error, "") << manager.Log();
    ASSERT_EQ(decoded.width, 3840);
    ASSERT_EQ(decoded.height, 2160);
    const std::vector<uint8_t> expected = RgbBytesOf(noise);
    const auto differs = std::mismatch(decoded.rgb.begin(), decoded.rgb.end(), expected.begin());
    EXPECT_TRUE(differs.first == decoded.rgb.end())
        << "the picture, pixel for pixel: pixel " << (differs.first - decoded.rgb.begin()) / 3
        << " differs";
}

TEST_F(ClipboardAtExitTest, WithoutAManagerTheProgramStillEnds) {
    ASSERT_NO_FATAL_FAILURE(CopyTheDesktopInTheProgram());
    desktop.CloseWindow(window);
    EXPECT_EQ(program.Wait(20s), 0);
    EXPECT_TRUE(desktop.ClipboardTargets().empty()) << "nobody keeps the clipboard";
}

}  // namespace
