// The program on GNOME Shell, which offers ordinary programs only the desktop portal:
// the whole desktop from the portal, the window commands through its dialog, and the
// hotkeys as custom keybindings of the desktop.
#include "DesktopDriver.h"
#include "LibpngReference.h"
#include "ProgramUnderTest.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kCustomKeybindings[] = "org.gnome.settings-daemon.plugins.media-keys";
constexpr char kCustomSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr char kOwnPathPrefix[] =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/pelimond-screenshot-";
constexpr int kEscapeKey = 1;  // evdev
constexpr int kPrintKey = 99;
constexpr char kCtrlPrint[] = "29+99";
// The background of the native window: a colour nothing else on the desktop has.
constexpr uint8_t kWindowColor[] = {0x20, 0x90, 0x4c};

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t PixelsOfWindowColor(const DecodedPng& picture) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        count += picture.rgb[i] == kWindowColor[0] && picture.rgb[i + 1] == kWindowColor[1] &&
                 picture.rgb[i + 2] == kWindowColor[2];
    return count;
}

// The desktop changes only with the minute of the shell's clock: shots taken within a
// few seconds from now show the same desktop.
void WaitForQuietClock() {
    WaitUntil(
        [] {
            const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
            return std::gmtime(&now)->tm_sec < 40;
        },
        30s, 200ms);
}

// What these tests need besides the GNOME session itself, or nothing.
std::optional<std::string> MissingGnomeTestTools() {
    const char* const needed[] = {
        "/usr/libexec/xdg-desktop-portal-gnome",
        "/usr/libexec/gsd-media-keys",
        "/usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com",
        "/usr/bin/foot",
        "/usr/bin/dbus-monitor",
        "/usr/bin/gsettings",
        "/usr/lib/python3/dist-packages/gi"};
    std::string missing;
    for (const char* path : needed)
        if (!fs::exists(path)) missing += (missing.empty() ? "" : ", ") + std::string(path);
    if (missing.empty()) return std::nullopt;
    return "not installed here: " + missing + " (scripts/install-deps.sh installs them)";
}

// The tests' shared session and the tools they reach it with.
class GnomePortalTest : public testing::Test {
public:
    static void StartSession() {
        if (WaylandSession::MissingTools(WaylandSession::Compositor::Gnome) ||
            MissingGnomeTestTools())
            return;
        WaylandSession::Options options;
        options.compositor = WaylandSession::Compositor::Gnome;
        options.width = 1280;
        options.height = 800;
        options.allowPortalScreenshot = true;
        session_ = std::make_unique<WaylandSession>(options);
        program_ = session_->RunnableProgramCopy(ProgramPath());
        referenceTool_ = session_->RunnableCopy(PMDS_PORTAL_SCREENSHOT);
        // The X11 tools of the harness reach our windows on the session's XWayland.
        setenv("XAUTHORITY", session_->Variable("XAUTHORITY").c_str(), 1);
        // The shell's notes (such as that the screen cannot be locked) would come and go
        // between two shots.
        const CommandResult quiet = session_->Run(
            {"gsettings", "set", "org.gnome.desktop.notifications", "show-banners", "false"});
        ASSERT_EQ(quiet.exitCode, 0) << quiet.errorOutput;
        // The shell starts in its overview, where no window has the focus: Escape leaves
        // it. The session's virtual keyboard stays for wl-paste, which needs one.
        const std::string ready = Work("keyboard-ready");
        keyboardTool_ = session_->RunnableCopy(PMDS_GNOME_REMOTE_DESKTOP);
        keyboard_ = session_->Start({"python3", keyboardTool_, ready, std::to_string(kEscapeKey)});
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(ready); }, 20s))
            << "no remote-desktop session";
    }
    static void StopSession() {
        keyboard_ = ChildProcess();
        session_.reset();
    }

protected:
    void SetUp() override {
        PMDS_REQUIRE_COMPOSITOR(WaylandSession::Compositor::Gnome);
        if (const auto missing = MissingGnomeTestTools()) {
            if (RunningUnderCi()) FAIL() << "CI lacks what the GNOME tests need: " << *missing;
            GTEST_SKIP() << *missing;
        }
        ASSERT_TRUE(session_) << "the GNOME session did not start";
    }

    static WaylandSession& Session() { return *session_; }
    static std::string Pictures() { return session_->RuntimeFolder() + "/pictures"; }
    static std::string Work(const std::string& name) { return session_->WorkFolder() + "/" + name; }

    static CommandResult RunProgram(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return session_->Run(argv, 60s);
    }
    static ChildProcess StartProgram(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return session_->Start(argv);
    }

    // The desktop as the portal itself shows it now, taken by another client.
    static DecodedPng PortalShot() {
        const std::string file = Work("reference.png");
        const CommandResult shot = session_->Run({"python3", referenceTool_, file});
        EXPECT_EQ(shot.exitCode, 0) << shot.errorOutput;
        DecodedPng picture = DecodePngWithLibpng(ReadBytes(file));
        fs::remove(file);
        return picture;
    }

    // Waits until two shots in a row are the same (windows opened, the shell's start-up
    // note gone) and returns the last: the desktop at rest, with the clock's minute
    // ahead of it.
    static DecodedPng RestingDesktop() {
        WaitForQuietClock();
        DecodedPng last = PortalShot();
        WaitUntil(
            [&] {
                DecodedPng next = PortalShot();
                const bool same = next.rgb == last.rgb;
                last = std::move(next);
                return same;
            },
            30s, 100ms);
        return last;
    }

    static std::string GSettings(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"gsettings"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const CommandResult result = session_->Run(argv);
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        return result.output;
    }
    static std::string CustomPaths() {
        return GSettings({"get", kCustomKeybindings, "custom-keybindings"});
    }
    static std::string CustomKey(const std::string& path, const std::string& key) {
        return GSettings({"get", std::string(kCustomSchema) + ":" + path, key});
    }

    static std::unique_ptr<WaylandSession> session_;
    static std::string program_;
    static std::string referenceTool_;
    static std::string keyboardTool_;
    static ChildProcess keyboard_;
};

std::unique_ptr<WaylandSession> GnomePortalTest::session_;
std::string GnomePortalTest::program_;
std::string GnomePortalTest::referenceTool_;
std::string GnomePortalTest::keyboardTool_;
ChildProcess GnomePortalTest::keyboard_;

// One GNOME Shell for every test of the program: it takes seconds to start.
class GnomeEnvironment : public testing::Environment {
public:
    void SetUp() override { GnomePortalTest::StartSession(); }
    void TearDown() override { GnomePortalTest::StopSession(); }
};

const testing::Environment* const kGnome = testing::AddGlobalTestEnvironment(new GnomeEnvironment);

// A native Wayland window of one colour: foot, with no text in it but its cursor.
ChildProcess StartNativeWindow(const WaylandSession& session) {
    char color[7];
    std::snprintf(color, sizeof color, "%02x%02x%02x", kWindowColor[0], kWindowColor[1],
                  kWindowColor[2]);
    ChildProcess::Options quiet;
    quiet.stderrPath = "/dev/null";
    return session.Start({"foot", "--override=colors.background=" + std::string(color),
                          "--override=cursor.color=" + std::string(color) + " " + color,
                          "--title=pattern", "sleep", "infinity"},
                         quiet);
}

TEST_F(GnomePortalTest, ScreenCommandWritesTheDesktopThePortalShowsAndLeavesNoFileBehind) {
    ChildProcess window = StartNativeWindow(Session());
    ASSERT_GT(PixelsOfWindowColor(RestingDesktop()), 100u * 100u)
        << "the native window does not show";
    const std::string output = Work("screen.png");
    const CommandResult run = RunProgram({"--capture", "screen", "--output", output});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(fs::is_empty(Pictures())) << "the portal's file was left in Pictures";
    const DecodedPng ours = DecodePngWithLibpng(ReadBytes(output));
    const DecodedPng reference = PortalShot();
    ASSERT_EQ(ours.error, "");
    EXPECT_EQ(ours.width, 1280);
    EXPECT_EQ(ours.height, 800);
    EXPECT_GT(PixelsOfWindowColor(ours), 100u * 100u) << "the native window is missing";
    EXPECT_TRUE(ours.rgb == reference.rgb) << "not the desktop the portal shows";
}

// The grant that GNOME keeps for every unsandboxed program, set in its permission store.
void SetScreenshotPermission(const WaylandSession& session, const std::string& answer) {
    const CommandResult set = session.Run(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.impl.portal.PermissionStore",
         "--object-path", "/org/freedesktop/impl/portal/PermissionStore", "--method",
         "org.freedesktop.impl.portal.PermissionStore.SetPermission", "screenshot", "true",
         "screenshot", "", "['" + answer + "']"});
    EXPECT_EQ(set.exitCode, 0) << set.errorOutput;
}

TEST_F(GnomePortalTest, ScreenCommandThatTheDesktopRefusesSaysSoAndWritesNoFile) {
    SetScreenshotPermission(Session(), "no");
    const std::string output = Work("refused.png");
    const CommandResult run = RunProgram({"--capture", "screen", "--output", output});
    SetScreenshotPermission(Session(), "yes");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errorOutput, "pelimond-screenshot: The desktop did not allow the screenshot.\n");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(fs::is_empty(Pictures()));
}

// The window commands cannot see a window on GNOME: both open the portal's own dialog,
// where the user chooses. The call is watched on the bus; the dialog is not driven.
struct WindowCommand {
    const char* name;
    const char* capture;
};

class GnomeWindowCommandTest : public GnomePortalTest,
                               public testing::WithParamInterface<WindowCommand> {};

// Watches the portal's calls of its GNOME back end on the session bus.
class PortalDialogWatch {
public:
    PortalDialogWatch(const WaylandSession& session, const std::string& log) : log_(log) {
        ChildProcess::Options output;
        output.stdoutPath = log;
        monitor_ =
            session.Start({"dbus-monitor", "--session",
                           "type='method_call',interface='org.freedesktop.impl.portal.Screenshot',"
                           "member='Screenshot'"},
                          output);
        // dbus-monitor has its match in place once it has said that it took its name.
        started_ = WaitUntil([&] { return Text().find("NameAcquired") != std::string::npos; }, 10s);
    }

    bool Started() const { return started_; }
    // Whether the portal was asked for its dialog (the option interactive set); dbus-monitor
    // prints the option as: string "interactive" / variant boolean true
    bool DialogAsked() const {
        const std::string text = Text();
        const size_t call = text.find("member=Screenshot");
        if (call == std::string::npos) return false;
        const size_t interactive = text.find("\"interactive\"", call);
        if (interactive == std::string::npos) return false;
        const size_t value = text.find("boolean ", interactive);
        return value != std::string::npos && text.compare(value, 12, "boolean true") == 0;
    }
    std::string Text() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string log_;
    ChildProcess monitor_;
    bool started_ = false;
};

TEST_P(GnomeWindowCommandTest, OpensThePortalsDialog) {
    const PortalDialogWatch watch(Session(), Work(std::string("monitor-") + GetParam().name));
    ASSERT_TRUE(watch.Started());
    const std::string output = Work(std::string("window-") + GetParam().name + ".png");
    ChildProcess program = StartProgram({"--capture", GetParam().capture, "--output", output});
    EXPECT_TRUE(WaitUntil([&] { return watch.DialogAsked(); }, 20s)) << watch.Text();
    EXPECT_TRUE(program.Running()) << "the command did not wait for the dialog";
    program.Stop();
    EXPECT_FALSE(fs::exists(output));
}

// Escape in the portal's dialog cancels it: the command says so and writes nothing.
TEST_F(GnomePortalTest, WindowCommandWhoseDialogIsCancelledSaysSoAndWritesNoFile) {
    const PortalDialogWatch watch(Session(), Work("monitor-cancel"));
    ASSERT_TRUE(watch.Started());
    const std::string output = Work("cancelled.png");
    ChildProcess::Options errors;
    errors.stderrPath = Work("cancel-errors");
    ChildProcess program =
        Session().Start({program_, "--capture", "window", "--output", output}, errors);
    ASSERT_TRUE(WaitUntil([&] { return watch.DialogAsked(); }, 20s)) << watch.Text();
    int presses = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string ready = Work("escape-" + std::to_string(++presses));
            ChildProcess press =
                Session().Start({"python3", keyboardTool_, ready, std::to_string(kEscapeKey)});
            WaitUntil([&] { return fs::exists(ready); }, 10s);
            return program.Wait(1s).has_value();
        },
        20s, 100ms));
    EXPECT_EQ(program.Wait(1s), 1);
    std::ifstream in(Work("cancel-errors"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "pelimond-screenshot: The screenshot was cancelled.\n");
    EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(GnomePortal, GnomeWindowCommandTest,
                         testing::Values(WindowCommand{"picked_window", "window"},
                                         WindowCommand{"window_in_front", "active"}),
                         [](const testing::TestParamInfo<WindowCommand>& info) {
                             return info.param.name;
                         });

// The hotkeys on GNOME: custom keybindings made at the first showing and removed when
// the program ends, on the chords that neither the shell nor another program binds.
struct HotkeyDesktop {
    const char* name;
    // gsettings set SCHEMA KEY VALUE lines that the desktop has before the program starts
    std::vector<std::vector<std::string>> settings;
    // The --capture value of each custom keybinding the program makes, by binding.
    std::map<std::string, std::string> expected;
};

constexpr char kOtherProgramPath[] =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

class GnomeHotkeys : public GnomePortalTest {
protected:
    void TearDown() override {
        GSettings({"reset", kCustomKeybindings, "custom-keybindings"});
        GSettings({"reset-recursively", std::string(kCustomSchema) + ":" + kOtherProgramPath});
        GSettings({"reset", "org.gnome.shell.keybindings", "show-screenshot-ui"});
    }

    static std::vector<std::string> Paths(bool own) {
        std::vector<std::string> paths;
        std::istringstream list(CustomPaths());
        for (std::string path; std::getline(list, path, '\'');)
            if (path.rfind("/", 0) == 0 && (path.rfind(kOwnPathPrefix, 0) == 0) == own)
                paths.push_back(path);
        return paths;
    }

    // The --capture value of each keybinding of ours, by its binding.
    static std::map<std::string, std::string> OwnBindings() {
        std::map<std::string, std::string> bindings;
        for (const std::string& path : Paths(true)) {
            const std::string binding = CustomKey(path, "binding");  // 'Print'\n
            const std::string command = CustomKey(path, "command");  // "'/path' --capture screen"\n
            const size_t capture = command.find("--capture ") + 10;
            bindings[binding.substr(1, binding.rfind('\'') - 1)] =
                command.substr(capture, command.rfind('"') - capture);
        }
        return bindings;
    }
};

class GnomeHotkeyTest : public GnomeHotkeys, public testing::WithParamInterface<HotkeyDesktop> {};

TEST_P(GnomeHotkeyTest, BindsTheFreeChordsWhileTheProgramRunsAndLeavesTheOthersToTheirOwners) {
    for (const auto& setting : GetParam().settings) {
        std::vector<std::string> arguments = {"set"};
        arguments.insert(arguments.end(), setting.begin(), setting.end());
        GSettings(arguments);
    }
    const std::string shellKeys = GSettings({"list-recursively", "org.gnome.shell.keybindings"});
    const std::vector<std::string> otherPaths = Paths(false);
    const std::string otherProgram =
        GSettings({"list-recursively", std::string(kCustomSchema) + ":" + kOtherProgramPath});

    ChildProcess program = StartProgram({});
    DesktopDriver driver(Session().Variable("DISPLAY"));
    // The keybindings are made while the window is first shown, before it is mapped.
    const auto window = driver.WaitForWindowByClass("TfrmPMDMain", 20s);
    ASSERT_TRUE(window) << "the main window does not show";
    EXPECT_EQ(OwnBindings(), GetParam().expected);
    EXPECT_EQ(GSettings({"list-recursively", "org.gnome.shell.keybindings"}), shellKeys);
    EXPECT_EQ(Paths(false), otherPaths);

    driver.CloseWindow(*window);
    ASSERT_EQ(program.Wait(20s), 0);
    EXPECT_EQ(OwnBindings(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(Paths(true), std::vector<std::string>{}) << CustomPaths();
    EXPECT_EQ(Paths(false), otherPaths);
    EXPECT_EQ(GSettings({"list-recursively", std::string(kCustomSchema) + ":" + kOtherProgramPath}),
              otherProgram);
}

INSTANTIATE_TEST_SUITE_P(
    GnomePortal, GnomeHotkeyTest,
    testing::Values(
        // The shell keeps Print and Alt+Print for its own screenshots.
        HotkeyDesktop{"shell_keys_as_shipped", {}, {{"<Control>Print", "window"}}},
        HotkeyDesktop{"shell_print_cleared_by_the_user",
                      {{"org.gnome.shell.keybindings", "show-screenshot-ui", "[]"}},
                      {{"Print", "screen"}, {"<Control>Print", "window"}}},
        HotkeyDesktop{
            "another_program_binds_ctrl_print",
            {{std::string(kCustomSchema) + ":" + kOtherProgramPath, "binding", "'<Primary>Print'"},
             {std::string(kCustomSchema) + ":" + kOtherProgramPath, "command", "'true'"},
             {kCustomKeybindings, "custom-keybindings",
              std::string("['") + kOtherProgramPath + "']"}},
            {}}),
    [](const testing::TestParamInfo<HotkeyDesktop>& info) { return info.param.name; });

// A killed program leaves its keybindings behind: the next start takes back those whose
// chords are free, removes those whose chords the shell has taken since, and its exit by
// SIGTERM, a normal one, leaves none.
TEST_F(GnomeHotkeys, TheStartAfterAKillTakesOverOrRemovesWhatTheKilledOneLeft) {
    GSettings({"set", "org.gnome.shell.keybindings", "show-screenshot-ui", "[]"});
    ChildProcess killed = StartProgram({});
    DesktopDriver driver(Session().Variable("DISPLAY"));
    ASSERT_TRUE(driver.WaitForWindowByClass("TfrmPMDMain", 20s));
    const std::map<std::string, std::string> both = {{"Print", "screen"},
                                                     {"<Control>Print", "window"}};
    ASSERT_TRUE(WaitUntil([&] { return OwnBindings() == both; }, 10s));
    killed.Kill(SIGKILL);
    ASSERT_TRUE(killed.Wait(10s));
    ASSERT_EQ(OwnBindings(), both) << "what the killed program left";
    GSettings({"reset", "org.gnome.shell.keybindings", "show-screenshot-ui"});

    ChildProcess next = StartProgram({});
    ASSERT_TRUE(driver.WaitForWindowByClass("TfrmPMDMain", 20s));
    const std::map<std::string, std::string> free = {{"<Control>Print", "window"}};
    EXPECT_TRUE(WaitUntil([&] { return OwnBindings() == free; }, 10s)) << CustomPaths();
    next.Kill(SIGTERM);
    ASSERT_EQ(next.Wait(20s), 0) << "a normal exit";
    EXPECT_EQ(Paths(true), std::vector<std::string>{}) << CustomPaths();
}

// Ctrl+Print pressed as a real key: the desktop's media-keys daemon runs the command of
// our keybinding, which hands the window command to the running instance, which opens
// the portal's dialog.
// The running window that a window command hid comes back once its dialog is cancelled.
TEST_F(GnomePortalTest, TheWindowComesBackWhenTheWindowCommandsDialogIsCancelled) {
    ChildProcess program = StartProgram({});
    DesktopDriver driver(Session().Variable("DISPLAY"));
    const auto window = driver.WaitForWindowByClass("TfrmPMDMain", 20s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] { return driver.WindowViewable(*window); }, 10s));
    const PortalDialogWatch watch(Session(), Work("monitor-restore"));
    ASSERT_TRUE(watch.Started());
    ChildProcess handOver = Session().Start({program_, "--capture", "window"});
    ASSERT_TRUE(WaitUntil([&] { return watch.DialogAsked(); }, 20s)) << watch.Text();
    int presses = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string ready = Work("restore-escape-" + std::to_string(++presses));
            ChildProcess press =
                Session().Start({"python3", keyboardTool_, ready, std::to_string(kEscapeKey)});
            WaitUntil([&] { return fs::exists(ready); }, 10s);
            return WaitUntil([&] { return driver.WindowViewable(*window); }, 1s);
        },
        20s, 100ms))
        << "the window stayed hidden after " << presses << " presses of Escape";
    EXPECT_TRUE(program.Running());
}

TEST_F(GnomePortalTest, CtrlPrintHandsTheWindowCommandToTheRunningInstance) {
    ChildProcess::Options quiet;
    quiet.stderrPath = "/dev/null";
    ChildProcess mediaKeys = Session().Start({"/usr/libexec/gsd-media-keys"}, quiet);
    ChildProcess program = StartProgram({});
    DesktopDriver driver(Session().Variable("DISPLAY"));
    ASSERT_TRUE(driver.WaitForWindowByClass("TfrmPMDMain", 20s));
    const PortalDialogWatch watch(Session(), Work("monitor-hotkey"));
    ASSERT_TRUE(watch.Started());
    // The daemon takes the new keybinding from the settings a moment after it is made.
    int presses = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string ready = Work("pressed-" + std::to_string(++presses));
            ChildProcess press = Session().Start({"python3", keyboardTool_, ready, kCtrlPrint});
            WaitUntil([&] { return fs::exists(ready); }, 10s);
            return WaitUntil([&] { return watch.DialogAsked(); }, 2s);
        },
        30s, 100ms))
        << "no dialog after " << presses << " presses of Ctrl+Print";
    EXPECT_TRUE(program.Running());
}

// The tray under GNOME: the AppIndicator extension opens the icon's menu on every click,
// so the menu carries the way back and the commands. Its items are reached over D-Bus
// as the shell reaches them (com.canonical.dbusmenu).
class GnomeTrayTest : public GnomePortalTest {
protected:
    void SetUp() override {
        GnomePortalTest::SetUp();
        if (IsSkipped()) return;
        GSettings({"set", "org.gnome.shell", "enabled-extensions",
                   "['ubuntu-appindicators@ubuntu.com']"});
        ASSERT_TRUE(WaitUntil(
            [] {
                return Session()
                           .Run({"gdbus", "call", "--session", "--dest",
                                 "org.kde.StatusNotifierWatcher", "--object-path",
                                 "/StatusNotifierWatcher", "--method",
                                 "org.freedesktop.DBus.Properties.Get",
                                 "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"})
                           .output.find("true") != std::string::npos;
            },
            20s, 100ms))
            << "the shell hosts no tray";
    }

    // The bus name of our icon's menu, once the icon is there.
    static std::string IconService() {
        std::string service;
        WaitUntil(
            [&] {
                const std::string items =
                    Session()
                        .Run({"gdbus", "call", "--session", "--dest",
                              "org.kde.StatusNotifierWatcher", "--object-path",
                              "/StatusNotifierWatcher", "--method",
                              "org.freedesktop.DBus.Properties.Get",
                              "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"})
                        .output;
                const size_t start = items.find("':");
                if (start == std::string::npos) return false;
                service = items.substr(start + 1, items.find('@', start) - start - 1);
                return true;
            },
            20s, 100ms);
        return service;
    }

    // The labels of the menu's items, separators left out, by their ids.
    static std::vector<std::pair<int, std::string>> MenuItems(const std::string& service) {
        const std::string layout =
            Session()
                .Run({"gdbus", "call", "--session", "--dest", service, "--object-path", "/MenuBar",
                      "--method", "com.canonical.dbusmenu.GetLayout", "0", "--", "-1", "['label']"})
                .output;
        std::vector<std::pair<int, std::string>> items;
        for (size_t at = layout.find("<("); at != std::string::npos;
             at = layout.find("<(", at + 1)) {
            const size_t label = layout.find("'label': <'", at);
            const size_t next = layout.find("<(", at + 1);
            if (label == std::string::npos || (next != std::string::npos && label > next)) continue;
            const size_t text = label + 11;
            items.emplace_back(std::stoi(layout.substr(at + 2)),
                               layout.substr(text, layout.find('\'', text) - text));
        }
        return items;
    }

    static void Click(const std::string& service, int item) {
        const CommandResult clicked =
            Session().Run({"gdbus", "call", "--session", "--dest", service, "--object-path",
                           "/MenuBar", "--method", "com.canonical.dbusmenu.Event",
                           std::to_string(item), "clicked", "<0>", "0"});
        EXPECT_EQ(clicked.exitCode, 0) << clicked.errorOutput;
    }
};

int IdOf(const std::vector<std::pair<int, std::string>>& items, const std::string& label) {
    for (const auto& [id, text] : items)
        if (text == label) return id;
    ADD_FAILURE() << "no menu item " << label;
    return 0;
}

// Ways to ask the hidden program for the screen: its tray menu; the command line without
// --output, which hands the capture to the running instance; and Print, pressed as a real
// key while the native window has the focus, once the user has freed it from the shell
// as the manual tells.
enum class ScreenAsk { TrayMenu, CommandLine, PrintKey };

struct ScreenRequest {
    const char* name;
    ScreenAsk ask;
};

class GnomeScreenRequestTest : public GnomeTrayTest,
                               public testing::WithParamInterface<ScreenRequest> {
protected:
    void SetUp() override {
        GnomeTrayTest::SetUp();
        if (IsSkipped() || GetParam().ask != ScreenAsk::PrintKey) return;
        GSettings({"set", "org.gnome.shell.keybindings", "show-screenshot-ui", "[]"});
        ChildProcess::Options quiet;
        quiet.stderrPath = "/dev/null";
        mediaKeys_ = Session().Start({"/usr/libexec/gsd-media-keys"}, quiet);
    }
    void TearDown() override {
        mediaKeys_ = ChildProcess();
        if (GetParam().ask == ScreenAsk::PrintKey)
            GSettings({"reset", "org.gnome.shell.keybindings", "show-screenshot-ui"});
    }

    // The media-keys daemon takes our keybinding from the settings a moment after it is
    // made: Print is pressed until the window shows.
    static bool PressPrintUntilShown(DesktopDriver& driver, unsigned long window) {
        int presses = 0;
        return WaitUntil(
            [&] {
                const std::string ready = Work("print-" + std::to_string(++presses));
                ChildProcess press =
                    Session().Start({"python3", keyboardTool_, ready, std::to_string(kPrintKey)});
                WaitUntil([&] { return fs::exists(ready); }, 10s);
                return WaitUntil([&] { return driver.WindowViewable(window); }, 2s);
            },
            30s, 100ms);
    }

    ChildProcess mediaKeys_;
};

TEST_P(GnomeScreenRequestTest, CapturesTheHiddenDesktopWhichCopyHandsToWaylandClients) {
    ChildProcess window = StartNativeWindow(Session());
    ChildProcess program = StartProgram({});
    DesktopDriver driver(Session().Variable("DISPLAY"));
    const auto ours = driver.WaitForWindowByClass("TfrmPMDMain", 20s);
    ASSERT_TRUE(ours);
    // The watcher may still list the icon of a program that has just ended: take the
    // icon whose menu answers.
    std::string service;
    std::vector<std::pair<int, std::string>> items;
    ASSERT_TRUE(WaitUntil(
        [&] {
            service = IconService();
            items = MenuItems(service);
            return !items.empty();
        },
        20s, 200ms))
        << "our icon is not in the tray";
    std::vector<std::string> labels;
    for (const auto& item : items) labels.push_back(item.second);
    EXPECT_EQ(labels, (std::vector<std::string>{"_Show", "_Screen", "_Window...",
                                                "Window in _Front", "E_xit"}));

    driver.Key("Escape");  // hides the window to the tray
    ASSERT_TRUE(WaitUntil([&] { return !driver.WindowViewable(*ours); }, 10s));
    const DecodedPng hidden = RestingDesktop();
    ASSERT_GT(PixelsOfWindowColor(hidden), 100u * 100u) << "the native window does not show";
    switch (GetParam().ask) {
        case ScreenAsk::TrayMenu:
            Click(service, IdOf(items, "_Screen"));
            break;
        case ScreenAsk::CommandLine: {
            const CommandResult handedOver = RunProgram({"--capture", "screen"});
            EXPECT_EQ(handedOver.exitCode, 0) << handedOver.errorOutput;
            break;
        }
        case ScreenAsk::PrintKey:
            EXPECT_TRUE(PressPrintUntilShown(driver, *ours)) << "Print did not reach the program";
            break;
    }
    ASSERT_TRUE(WaitUntil([&] { return driver.WindowViewable(*ours); }, 20s)) << "not shown again";

    const std::string pasted = Work("pasted.png");
    ASSERT_TRUE(WaitUntil(
        [&] {
            driver.Key("ctrl+c");
            Session().Run({"sh", "-c", "timeout 5 wl-paste --type image/png > " + pasted});
            return DecodePngWithLibpng(ReadBytes(pasted)).error.empty();
        },
        20s, 200ms))
        << "no picture reached wl-paste";
    const DecodedPng clipboard = DecodePngWithLibpng(ReadBytes(pasted));
    EXPECT_EQ(clipboard.width, hidden.width);
    EXPECT_EQ(clipboard.height, hidden.height);
    EXPECT_TRUE(clipboard.rgb == hidden.rgb) << "not the desktop the portal showed";

    Click(service, IdOf(items, "E_xit"));
    EXPECT_EQ(program.Wait(20s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    GnomePortal, GnomeScreenRequestTest,
    testing::Values(ScreenRequest{"tray_menu", ScreenAsk::TrayMenu},
                    ScreenRequest{"command_line_hand_over", ScreenAsk::CommandLine},
                    ScreenRequest{"print_key", ScreenAsk::PrintKey}),
    [](const testing::TestParamInfo<ScreenRequest>& info) { return info.param.name; });

}  // namespace
