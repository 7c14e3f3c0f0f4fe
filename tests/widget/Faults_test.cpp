// Faults the running program must survive, on the real main window over the real X
// display, with other X clients doing what users' programs do: a picked window that
// goes before the shot, a window half off the screen, the pointer or the keyboard held
// by someone else or a button already down when a pick starts, a full disk during a
// save and a temporary folder nobody may write during a hand-off. Each time the window
// is shown again, the picture is kept and, where a command failed, the user is told.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "EventQueueMarker.h"
#include "MainWindowUnderTest.h"
#include "ModalAnswerer.h"
#include "MountedTmpfs.h"
#include "ProgramUnderTest.h"
#include "SaveDialogDriver.h"
#include "ScopedEnvironment.h"
#include "TestClientPattern.h"
#include "TestClientWindow.h"
#include "TestPictures.h"
#include "platform/FakeShell.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sets up one fault at a time around the real main window, runs a command and checks what is left.
// SetUp puts in a fake shell and a known picture; Run and PickAt then trigger actions and gather
// the text of message boxes in `told`, while `desktop` acts as the user and asks the X server
// about windows. The tests compare Shown(), `told` and the undo count with what they were before.
// Since `told` keeps growing, a test clears it before checking a second command.
class FaultsTest : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        // The shell is handed over as a unique_ptr, so the member `shell` owns nothing; it is kept
        // to look at what was opened or mailed. The fake is in place before the window is made.
        shell = &UseShell(std::make_unique<FakeShell>());
        MakeWindow();
        ASSERT_TRUE(ShowWindow());
        PutPicture(picture);
    }

    // Runs a command; the message boxes it shows, errors among them, are answered and
    // what they say is kept.
    void Run(QAction* action) {
        // trigger() doesn't return while a message box is open, so the answerer has to exist
        // before the call. It accepts message boxes and leaves other modal windows as they are.
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told << box->text();
                box->accept();
            }
        });
        action->trigger();
    }

    // Picks with the mouse: a click at the point once the pick holds the pointer.
    void PickAt(int x, int y) {
        // The pick runs inside trigger(), so the click must come from a timer that fires during
        // it. Every 20 ms it looks whether the pick is running, then stops itself and clicks once.
        // If the pick is refused, no click is made and the timer ends with this function.
        QTimer clicker;
        clicker.setInterval(20);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (!form->Picker().Running()) return;
            clicker.stop();
            desktop.Click(x, y);
        });
        clicker.start();
        Run(form->actCaptureWindow);
    }

    bool MainWindowShown() {
        // Qt's own flag comes first and ends the check at once if the window is hidden. The X
        // server may show the window a little later, hence the wait of up to five seconds.
        return form->isVisible() &&
               WaitUntil([&] { return desktop.WindowViewable(form->winId()); }, 5s);
    }

    // A reference to the document's live picture, so it shows the result of the latest command;
    // take a copy to keep an earlier state.
    const Bitmap32& Shown() const { return form->Document().Picture(); }

    // An odd size with red on blue, unlike anything a capture gives.
    const Bitmap32 picture = MakePatternPicture(37, 21);
    DesktopDriver desktop{TestSession().Display()};
    FakeShell* shell = nullptr;
    QStringList told;
};

// Demands exactly one message that contains the words, so a second, unexpected message fails the
// test even if the first is right.
bool ToldAbout(const QStringList& told, const std::string& words) {
    return told.size() == 1 && told.front().toStdString().find(words) != std::string::npos;
}

TEST_F(FaultsTest, AWindowThatGoesBetweenPickAndShotLeavesThePictureAsItWas) {
    TestClientWindow::Options options;
    options.geometry = Rect{300, 300, 700, 600};
    options.vanishOnRaise = true;
    TestClientWindow client(TestSession(), options);

    PickAt(500, 450);
    // Makes sure the fault really happened; with the window still there, the checks below would be
    // about an ordinary capture.
    ASSERT_TRUE(WaitUntil([&] { return !desktop.WindowViewable(client.Id()); }, 5s))
        << "the picked window was meant to vanish when activated";
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    EXPECT_TRUE(MainWindowShown());
    EXPECT_EQ(Shown(), picture);
    EXPECT_EQ(form->Document().UndoCount(), 1)
        << "the copy taken before the shot stays in the history";
}

TEST_F(FaultsTest, AWindowHalfOffTheScreenIsCapturedWholeWithTheHiddenPartBlack) {
    TestClientWindow::Options options;
    options.geometry = Rect{1920 - 150, 400, 1920 + 150, 600};
    TestClientWindow client(TestSession(), options);
    // The window is moved again after it has been mapped, since a window manager may place a new
    // window wholly on the screen. 1770 is 1920 - 150, which leaves half of the 300 pixels
    // outside.
    desktop.Run({"xdotool", "windowmove", std::to_string(client.Id()), "1770", "400"});
    const auto frame = desktop.FrameGeometry(client.Id());
    const auto inner = desktop.WindowGeometry(client.Id());
    ASSERT_TRUE(frame && inner);
    ASSERT_GT(frame->Right, 1920) << "the window manager kept the window on the screen";

    PickAt(inner->Left + 20, inner->Top + 20);
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    EXPECT_TRUE(MainWindowShown());
    ASSERT_EQ(Shown().Width(), frame->Width());
    ASSERT_EQ(Shown().Height(), frame->Height());
    // The capture includes the frame, so the row is counted from the frame's top: ten rows below
    // the top of the client's own area.
    const int y = inner->Top - frame->Top + 10;
    // Turns the last screen column into a column of the capture. With the frame's left edge at
    // 1770 it is 149, and the black part starts at 150.
    const int lastOnScreen = 1919 - frame->Left;
    // The top byte is set in the expected value, so the captured pixel must have 0xFF there.
    EXPECT_EQ(Shown().Pixel(lastOnScreen, y), kTestClientTopLeft | 0xFF000000u);
    for (int x = lastOnScreen + 1; x < Shown().Width(); ++x)
        ASSERT_EQ(Shown().Pixel(x, y), MakeColor32(0, 0, 0)) << "column " << x;
    EXPECT_EQ(form->Document().UndoCount(), 1);
}

// Someone else has the pointer when a pick starts.
struct PointerHolder {
    const char* name;
    // Takes the pointer and returns the window that has it, which must live as long as the hold;
    // null when the button is pressed over the bare desktop.
    std::function<std::unique_ptr<TestClientWindow>(DesktopDriver&)> hold;
    // Lifts the button again. It does nothing for the client that grabs the pointer, whose hold
    // ends when its window is destroyed.
    std::function<void(DesktopDriver&)> release;
};

class PointerHeldTest : public FaultsTest, public testing::WithParamInterface<PointerHolder> {};

TEST_P(PointerHeldTest, ThePickIsRefusedWithAMessageAndWorksOnceThePointerIsFree) {
    std::unique_ptr<TestClientWindow> holder = GetParam().hold(desktop);

    PickAt(900, 700);
    EXPECT_TRUE(ToldAbout(told, "holding the mouse")) << told.join("\n").toStdString();
    EXPECT_TRUE(MainWindowShown());
    EXPECT_EQ(Shown(), picture);
    // No entry at all: the refusal comes before the copy for the history is taken, unlike a pick
    // that fails at the shot.
    EXPECT_EQ(form->Document().UndoCount(), 0);

    // The button goes up before the holder is destroyed. X gives a pressed button an automatic
    // grab that lasts until it is released, and the next pick needs the pointer free.
    GetParam().release(desktop);
    holder.reset();
    TestClientWindow::Options options;
    options.geometry = Rect{800, 600, 1000, 800};
    TestClientWindow target(TestSession(), options);
    told.clear();
    PickAt(900, 700);
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    EXPECT_NE(Shown(), picture) << "the pick works again";
    EXPECT_EQ(form->Document().UndoCount(), 1);
}

// Leaves the button down on return, so each row that uses it must have a release that lifts it.
// The window is made before the press, so that the press lands on it, ten pixels inside its
// corner.
std::unique_ptr<TestClientWindow> PressOver(DesktopDriver& desktop, std::optional<Rect> window) {
    std::unique_ptr<TestClientWindow> client;
    if (window) {
        TestClientWindow::Options options;
        options.geometry = *window;
        client = std::make_unique<TestClientWindow>(TestSession(), options);
    }
    desktop.MoveMouse(window ? window->Left + 10 : 5, window ? window->Top + 10 : 1075);
    desktop.ButtonDown(1);
    return client;
}

// The first two rows hold the pointer through the grab that comes with a pressed button, the third
// through a grab that the client asks for itself.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointerHeldTest,
    testing::Values(PointerHolder{"ButtonAlreadyDownOverTheDesktop",
                                  [](DesktopDriver& d) { return PressOver(d, std::nullopt); },
                                  [](DesktopDriver& d) { d.ButtonUp(1); }},
                    PointerHolder{"ButtonAlreadyDownOverAnotherWindow",
                                  [](DesktopDriver& d) {
                                      return PressOver(d, Rect{100, 100, 300, 300});
                                  },
                                  [](DesktopDriver& d) { d.ButtonUp(1); }},
                    PointerHolder{"AnotherClientGrabsThePointer",
                                  [](DesktopDriver&) {
                                      TestClientWindow::Options options;
                                      options.geometry = Rect{100, 100, 300, 300};
                                      options.grabPointer = true;
                                      return std::make_unique<TestClientWindow>(TestSession(),
                                                                                options);
                                  },
                                  [](DesktopDriver&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultsTest, WhileAnotherClientHoldsTheKeyboardCommandsWorkAndHotkeysComeBackAfter) {
    TestClientWindow::Options options;
    options.geometry = Rect{100, 100, 300, 300};
    options.grabKeyboard = true;
    auto holder = std::make_unique<TestClientWindow>(TestSession(), options);

    desktop.Key("Print");  // goes to the holder
    const TestConnection probe(TestSession().Display());
    // An unchanged picture proves nothing until the program has had its chance to react. The
    // marker comes behind all events sent to it earlier, so a hotkey that did reach it would have
    // been handled by now.
    ASSERT_TRUE(EventQueueMarker(probe).PumpUntilHandled()) << "what came before has been handled";
    EXPECT_EQ(Shown(), picture);
    Run(form->actCaptureScreen);
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    EXPECT_EQ(Shown().Width(), 1920) << "the menu's capture needs no keyboard";
    EXPECT_TRUE(MainWindowShown());

    holder.reset();
    // The screen capture above left a picture 1920 wide. Going back to the 37 pixel one makes sure
    // that the width found below comes from the hotkey.
    form->Document().Picture() = picture;
    desktop.Key("Print");
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Runs Qt's event loop between checks; without it the key would never be delivered and
            // the wait would run out.
            QTest::qWait(20);
            return Shown().Width() == 1920;
        },
        10s))
        << "the hotkey is heard again once the keyboard is free";
}

// A picture whose BMP file cannot fit on the small disk.
TEST_F(FaultsTest, AFullDiskDuringASaveIsToldAndLosesNeitherThePictureNorTheOldFile) {
    PrivateFolder folder;
    // Declared after the folder, so it is destroyed before the folder it is mounted on.
    MountedTmpfs disk(folder.Path(), "size=256k,mode=0755");
    if (!disk.Ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    // 400 x 300 x 4 is 480,000 bytes against the 262,144 of the disk, so the save fails while
    // writing, not when the file is opened.
    const Bitmap32 big = MakeNoisePicture(400, 300);  // 480 kB as a bitmap
    form->Document().Picture() = big;
    const std::string path = folder.Path() + "/shot.bmp";
    // The temporary stream is closed at the end of this statement, so the old text is in the file
    // before the save starts.
    std::ofstream(path) << "the old file";

    // A save opens a file dialog, which Run does not answer, so it goes through the dialog driver
    // and adds that driver's messages to `told`.
    auto save = [&](const std::string& target) {
        told << SaveThroughDialog(*form->actSaveScreenShot, 0, target).told;
    };
    save(path);
    // Stops the test unless there are two messages, because told[1] is read next. That one must
    // name the file and give the system's reason.
    ASSERT_EQ(told.size(), 2) << "the overwrite question, then the error";
    EXPECT_NE(told[1].toStdString().find(path), std::string::npos) << told[1].toStdString();
    EXPECT_NE(told[1].toStdString().find(std::strerror(ENOSPC)), std::string::npos)
        << told[1].toStdString();
    std::string old;
    std::getline(std::ifstream(path), old);
    EXPECT_EQ(old, "the old file");
    // The one entry is the old file; a half-written file under another name would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no part of the new file is left";
    EXPECT_EQ(Shown(), big);

    PrivateFolder roomy;
    told.clear();
    // The same picture goes to a new file in a folder with enough room, so neither a question nor
    // an error may appear.
    save(roomy.Path() + "/shot.bmp");
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    // 54 bytes of headers and four bytes a pixel, 480,054 in all. Rows of four-byte pixels need no
    // padding.
    EXPECT_EQ(fs::file_size(roomy.Path() + "/shot.bmp"), 54u + 400 * 300 * 4);
}

// What is wrong with the temporary folder at a hand-off, and what the user must read.
struct TempFolderFault {
    const char* name;
    unsigned long mountFlags;
    // A function, because the expected text may contain the folder's path, which is known only
    // when the test runs.
    std::function<std::string(const std::string& folder)> told;
};

class TempFolderTest : public FaultsTest, public testing::WithParamInterface<TempFolderFault> {};

TEST_P(TempFolderTest, EachHandOffTellsWhyAndLeavesNothingBehind) {
    PrivateFolder folder;
    MountedTmpfs disk(folder.Path(), "size=64k,mode=0755", GetParam().mountFlags);
    if (!disk.Ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    ScopedEnvironment environment;
    // Points temporary files at the small disk before the first hand-off asks for one.
    environment.Set("TMPDIR", folder.Path());
    const Bitmap32 big = MakeNoisePicture(400, 300);  // far more than 64 kB in any format
    form->Document().Picture() = big;

    // Both commands write a temporary file first. `told` is cleared for each, because ToldAbout
    // accepts one message only.
    for (QAction* handOff : {form->actOpenInEditor, form->actSendViaEmail}) {
        told.clear();
        Run(handOff);
        EXPECT_TRUE(ToldAbout(told, GetParam().told(folder.Path())))
            << handOff->objectName().toStdString() << ": " << told.join("\n").toStdString();
        EXPECT_TRUE(fs::is_empty(folder.Path())) << "no folder or part of a file is left";
    }
    // The failure must stop the hand-off before the shell is asked to open or mail anything.
    EXPECT_TRUE(shell->Opened().empty());
    EXPECT_TRUE(shell->Mailed().empty());
    EXPECT_EQ(Shown(), big);
    EXPECT_TRUE(form->actOpenInEditor->isEnabled());
}

// The read-only mount refuses even to create a file, and a mount flag holds for root too, unlike
// permission bits. The other disk lets the file be started and runs out at 64 kB, so that row also
// checks that the unfinished part is removed.
INSTANTIATE_TEST_SUITE_P(
    Rows, TempFolderTest,
    testing::Values(TempFolderFault{"NobodyMayWrite", MS_RDONLY,
                                    [](const std::string& folder) {
                                        return "Could not make a temporary file in \"" + folder +
                                               "\": " + std::strerror(EROFS);
                                    }},
                    TempFolderFault{
                        "FullDisk", 0,
                        [](const std::string&) { return std::string(std::strerror(ENOSPC)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
