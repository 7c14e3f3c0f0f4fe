// The program's hotkeys beside GNOME Shell on X11, which takes PrintScreen (and
// Shift+PrintScreen) for its own screenshot tool through XInput 2 grabs. Whichever of the
// two starts first holds PrintScreen, and the program knows whether it does.
#include "DesktopDriver.h"
#include "ProgramUnderTest.h"
#include "TestConnection.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kNoModifier = 0;
constexpr uint16_t kControl = XCB_MOD_MASK_CONTROL;

// Whether another client holds Print under the modifiers through XInput 2; the probe's
// own grab, when it gets one, ends with its connection.
bool HeldThroughXInput2(const std::string& display, uint16_t modifiers) {
    return !TestConnection(display).HoldPrintThroughXInput2(modifiers);
}

// GNOME Shell as the window manager of the session, with a session bus of its own and a
// stand-in for the system bus. Where the machine runs systemd, the shell would ask logind
// on that bus and give up: a private, empty /run/systemd shows it no seats.
class GnomeShell {
public:
    explicit GnomeShell(const XSession& session) {
        const std::string systemBus = "unix:path=" + folder_.Path() + "/system_bus";
        bus_ = ChildProcess({"dbus-daemon", "--session", "--nofork", "--address=" + systemBus});
        ChildProcess::Options options;
        options.environment = {session.DisplayVariable(),
                               "XDG_SESSION_TYPE=x11",
                               "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus,
                               "HOME=" + folder_.Path(),
                               "XDG_CONFIG_HOME=" + folder_.Path() + "/config",
                               "XDG_DATA_HOME=" + folder_.Path() + "/data",
                               "XDG_CACHE_HOME=" + folder_.Path() + "/cache",
                               "XDG_RUNTIME_DIR=" + folder_.Path()};
        options.stderrPath = "/dev/null";
        options.ownProcessGroup = true;
        shell_ = ChildProcess({"unshare", "-m", "sh", "-c",
                               "if [ -d /run/systemd ]; then mount -t tmpfs none /run/systemd "
                               "|| exit 1; fi; "
                               "exec dbus-run-session -- gnome-shell --x11 --replace"},
                              options);
        // Shift+PrintScreen is the shell's alone: once it holds that, its keys are taken.
        if (!WaitUntil([&] { return HeldThroughXInput2(session.Display(), XCB_MOD_MASK_SHIFT); },
                       60s, 100ms))
            throw std::runtime_error("gnome-shell did not take its keys");
    }

private:
    PrivateFolder folder_;
    ChildProcess bus_;
    ChildProcess shell_;
};

class GnomeShellHotkeys : public testing::Test {
protected:
    GnomeShellHotkeys()
        : session_(Bare()), driver_(session_.Display()), probe_(session_.Display()) {}

    static XSession::Options Bare() {
        XSession::Options options;
        options.windowManager = WindowManagerKind::None;
        options.trayHost = false;
        return options;
    }

    // Starts the program and waits until it holds Ctrl+PrintScreen, which GNOME Shell
    // leaves free: its hotkeys are registered.
    void StartTheProgram() {
        program_ = StartProgram(session_.Display(), runtime_.Path());
        const auto window = driver_.WaitForWindowByClass("TfrmPMDMain", 30s);
        ASSERT_TRUE(window);
        window_ = *window;
        ASSERT_TRUE(WaitUntil([&] { return !probe_.CanGrabPrint(kControl); }, 20s));
    }

    XSession session_;
    DesktopDriver driver_;
    TestConnection probe_;
    PrivateFolder runtime_;
    ChildProcess program_;
    unsigned long window_ = 0;
};

TEST_F(GnomeShellHotkeys, PrintScreenTheShellHoldsIsLeftToIt) {
    GnomeShell shell(session_);
    ASSERT_TRUE(HeldThroughXInput2(session_.Display(), kNoModifier));
    ASSERT_NO_FATAL_FAILURE(StartTheProgram());
    EXPECT_TRUE(probe_.CanGrabPrint(kNoModifier)) << "the program holds no part of PrintScreen";
    EXPECT_TRUE(program_.Running());
}

TEST_F(GnomeShellHotkeys, PrintScreenTheProgramHoldsStaysItsOwnWhenTheShellStarts) {
    ASSERT_NO_FATAL_FAILURE(StartTheProgram());
    ASSERT_FALSE(probe_.CanGrabPrint(kNoModifier));
    const int64_t rolledUp = driver_.WindowGeometry(window_).value().Height();
    GnomeShell shell(session_);
    // The shell starts in its overview, which holds the keyboard; Esc leaves it.
    driver_.Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return probe_.CanGrabKeyboard(); }, 20s));
    driver_.Key("Print");
    EXPECT_TRUE(WaitUntil(
        [&] { return driver_.WindowGeometry(window_).value_or(Rect{}).Height() > rolledUp; }, 20s))
        << "PrintScreen captured";
}

}  // namespace
