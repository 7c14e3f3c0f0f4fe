// Start-up on a display the program cannot use, and the toolkit's own options among the
// arguments, which the program ignores like any other.
#include <gtest/gtest.h>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"
#include "XSession.h"

using namespace std::chrono_literals;

namespace {

// Two tests start the program on a display it must refuse and check for exit code 1, the exact
// message and no main window; the parameterised one passes toolkit options and expects a normal
// window. A refused start ends by itself, so RunCommand can collect its output, while one that
// runs is held as a child and closed through its window.
constexpr char kWindowClass[] = "TfrmPMDMain";

class StartUpTest : public testing::Test {
protected:
    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;
};

TEST_F(StartUpTest, AScreenTheDisplayDoesNotHaveIsRefusedWithAMessage) {
    // A display :99 becomes :99.5, which is screen 5 of the same running server, so the connection
    // works and only the screen is lacking.
    const std::string display = desktop.Display() + ".5";
    const CommandResult result = RunCommand(
        {ProgramPath()}, 30s, {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtime.Path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errorOutput,
              "pelimond-screenshot: the X display \"" + display + "\" has no screen 5\n");
    EXPECT_TRUE(desktop.FindWindowsByClass(kWindowClass).empty());
}

TEST_F(StartUpTest, ADisplayOfColourDepth8IsRefusedWithAMessage) {
    XSession::Options options;
    options.depth = 8;
    // Declared before the driver that connects to it, so this server is also taken down after it.
    XSession session(options);
    DesktopDriver paletted(session.Display());
    const CommandResult result = RunCommand(
        {ProgramPath()}, 30s, {session.DisplayVariable(), "XDG_RUNTIME_DIR=" + runtime.Path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errorOutput, "pelimond-screenshot: the X display \"" + session.Display() +
                                      "\" shows colour depth 8, which cannot be captured\n");
    EXPECT_TRUE(paletted.FindWindowsByClass(kWindowClass).empty());
}

struct ToolkitOptionCase {
    const char* name;
    std::vector<std::string> arguments;
};
void PrintTo(const ToolkitOptionCase& row, std::ostream* out) { *out << row.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ToolkitOptions : public StartUpTest, public testing::WithParamInterface<ToolkitOptionCase> {};

TEST_P(ToolkitOptions, AreIgnoredAndTheWindowShowsOnTheDisplayOfTheEnvironment) {
    ChildProcess program = StartProgram(desktop.Display(), runtime.Path(), GetParam().arguments);
    const auto window = desktop.WaitForWindowByClass(kWindowClass, 10s);
    // A wait of zero reads the code of a program that has ended; -1 means it is still running
    // without a window.
    ASSERT_TRUE(window) << "the main window did not appear; exit code "
                        << program.Wait(0ms).value_or(-1);
    desktop.CloseWindow(*window);
    EXPECT_EQ(program.Wait(10s), 0);
}

// Obeying either option would keep the window off the test display: one names another display, the
// other selects a platform that draws nothing on a screen.
INSTANTIATE_TEST_SUITE_P(StartUp, ToolkitOptions,
                         testing::Values(ToolkitOptionCase{"DeadDisplay", {"-display", ":4095"}},
                                         ToolkitOptionCase{"OtherPlatform",
                                                           {"-platform", "offscreen"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
