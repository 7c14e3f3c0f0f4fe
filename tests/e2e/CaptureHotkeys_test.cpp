// The built program with its global hotkeys: on the test desktop, where they are free,
// and under openbox's own configuration, which holds Print and Alt+Print itself.
#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "PatternClient.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// The program on a display, with a runtime folder of its own for the instance lock.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& display) : driver_(display) {
        char folder[] = "/tmp/pmds-e2e-XXXXXX";
        if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
        runtimeFolder_ = folder;
        ChildProcess::Options options;
        options.environment = {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtimeFolder_,
                               "QT_QPA_PLATFORM=xcb"};
        process_ = ChildProcess({std::getenv("PMDS_EXECUTABLE")}, options);
        const auto window = driver_.WaitForWindowByClass("TfrmPMDMain", 20s);
        if (!window) throw std::runtime_error("the main window did not show");
        window_ = *window;
    }
    ~RunningProgram() {
        process_.Stop();
        std::filesystem::remove_all(runtimeFolder_);
    }

    unsigned long Window() const { return window_; }
    ChildProcess& Process() { return process_; }
    int64_t Height() { return driver_.WindowGeometry(window_).value().Height(); }
    // The windows that carry the program's title: the main window, and a message box
    // after an error.
    size_t TitledWindows() {
        const auto found =
            driver_.Run({"xdotool", "search", "--onlyvisible", "--name", "^Pelimond Screen Shot$"});
        return static_cast<size_t>(std::count(found.output.begin(), found.output.end(), '\n'));
    }

private:
    DesktopDriver driver_;
    std::string runtimeFolder_;
    ChildProcess process_;
    unsigned long window_ = 0;
};

// A window pick holds the pointer: the program served Ctrl+PrintScreen, and, since it
// serves events in order, every chord pressed before it.
bool PickRuns(const TestConnection& probe) {
    return WaitUntil([&] { return !probe.CanGrabPointer(); }, 10s);
}

TEST(CaptureHotkeys, PrintScreenFromAnotherProgramShowsTheWindowWithThePictureArea) {
    DesktopDriver driver(TestSession().Display());
    RunningProgram program(TestSession().Display());
    PatternClient pattern(TestSession().Display(), Rect{100, 150, 700, 550});
    driver.Click(300, 300);
    ASSERT_TRUE(WaitUntil([&] { return driver.ActiveWindow() == pattern.Window(); }, 10s));
    const int64_t rolledUp = program.Height();

    driver.Run({"xdotool", "key", "Print"});
    EXPECT_TRUE(WaitUntil([&] { return program.Height() > rolledUp; }, 10s)) << "unrolled";
    EXPECT_TRUE(WaitUntil([&] { return driver.ActiveWindow() == program.Window(); }, 10s));
}

TEST(CaptureHotkeys, ChordsOpenboxHoldsAreAbsentAndTheButtonStillCaptures) {
    XSession::Options options;
    options.openboxConfig = "default";
    XSession session(options);
    DesktopDriver driver(session.Display());
    TestConnection probe(session.Display());
    RunningProgram program(session.Display());
    const int64_t rolledUp = program.Height();
    EXPECT_EQ(program.TitledWindows(), 1u) << "no error message";

    // Print and Alt+Print go to openbox; Ctrl+PrintScreen, which it leaves, is ours.
    driver.Run({"xdotool", "key", "Print"});
    driver.Run({"xdotool", "key", "alt+Print"});
    driver.Run({"xdotool", "key", "ctrl+Print"});
    ASSERT_TRUE(PickRuns(probe));
    EXPECT_EQ(program.Height(), rolledUp) << "no capture came before the pick";
    driver.Click(5, 500, 3);  // the right button cancels the pick
    ASSERT_TRUE(WaitUntil([&] { return probe.CanGrabPointer(); }, 10s));

    ASSERT_TRUE(WaitUntil([&] { return driver.WindowViewable(program.Window()); }, 10s));
    const std::optional<Rect> client = driver.WindowGeometry(program.Window());
    ASSERT_TRUE(client) << "the window shown again after the cancelled pick";
    driver.Click(client->Left + 100, client->Top + 50);  // the Screen button below the menu
    EXPECT_TRUE(WaitUntil([&] { return program.Height() > rolledUp; }, 10s));
    EXPECT_TRUE(program.Process().Running());
}

}  // namespace
