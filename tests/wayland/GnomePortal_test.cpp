// The program on GNOME Shell, which offers ordinary programs only the desktop portal:
// the whole desktop from the portal, the window commands through its dialog, and the
// hotkeys as custom keybindings of the desktop.
#include "DesktopDriver.h"
#include "LibpngReference.h"
#include "ProgramUnderTest.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kCustomKeybindings[] = "org.gnome.settings-daemon.plugins.media-keys";
constexpr char kCustomSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr char kOwnPathPrefix[] =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/pelimond-screenshot-";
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

// One GNOME Shell for every test of the program: it takes seconds to start.
class GnomePortalTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (WaylandSession::MissingTools(WaylandSession::Compositor::Gnome)) return;
        session_ = std::make_unique<WaylandSession>(
            WaylandSession::Options{.compositor = WaylandSession::Compositor::Gnome,
                                    .width = 1280,
                                    .height = 800,
                                    .allowPortalScreenshot = true});
        program_ = session_->RunnableCopy(ProgramPath());
        // The X11 tools of the harness reach our windows on the session's XWayland.
        setenv("XAUTHORITY", session_->Variable("XAUTHORITY").c_str(), 1);
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override { PMDS_REQUIRE_COMPOSITOR(WaylandSession::Compositor::Gnome); }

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
        for (const auto& entry : fs::directory_iterator(Pictures())) fs::remove(entry);
        const CommandResult call =
            session_->Run({"gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                           "--object-path", "/org/freedesktop/portal/desktop", "--method",
                           "org.freedesktop.portal.Screenshot.Screenshot", "",
                           "{'interactive': <false>, 'handle_token': <'reference'>}"});
        EXPECT_EQ(call.exitCode, 0) << call.errorOutput;
        DecodedPng shot;
        const std::string file = Pictures() + "/Screenshot.png";
        // The portal answers once the file is whole: until then it does not decode.
        WaitUntil(
            [&] {
                if (!fs::exists(file)) return false;
                shot = DecodePngWithLibpng(ReadBytes(file));
                return shot.error.empty() && shot.width > 0;
            },
            20s, 50ms);
        fs::remove(file);
        return shot;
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
};

std::unique_ptr<WaylandSession> GnomePortalTest::session_;
std::string GnomePortalTest::program_;

// A native Wayland window of one colour: foot, with no text in it but its cursor.
ChildProcess StartNativeWindow(const WaylandSession& session) {
    char color[7];
    std::snprintf(color, sizeof color, "%02x%02x%02x", kWindowColor[0], kWindowColor[1],
                  kWindowColor[2]);
    return session.Start({"foot", "--override=colors.background=" + std::string(color),
                          "--override=cursor.color=" + std::string(color) + " " + color,
                          "--title=pattern", "sleep", "infinity"});
}

TEST_F(GnomePortalTest, ScreenCommandWritesTheDesktopThePortalShowsAndLeavesNoFileBehind) {
    ChildProcess window = StartNativeWindow(Session());
    ASSERT_TRUE(WaitUntil([] { return PixelsOfWindowColor(PortalShot()) > 100 * 100; }, 30s, 200ms))
        << "the native window does not show";

    const std::string output = Work("screen.png");
    // The desktop changes only with the minute of the clock: two tries find a minute
    // that holds for both shots.
    DecodedPng ours;
    DecodedPng reference;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const CommandResult run = RunProgram({"--capture", "screen", "--output", output});
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
        EXPECT_TRUE(fs::is_empty(Pictures())) << "the portal's file was left in Pictures";
        ours = DecodePngWithLibpng(ReadBytes(output));
        reference = PortalShot();
        if (ours.rgb == reference.rgb) break;
    }
    ASSERT_EQ(ours.error, "");
    EXPECT_EQ(ours.width, 1280);
    EXPECT_EQ(ours.height, 800);
    EXPECT_GT(PixelsOfWindowColor(ours), 100u * 100u) << "the native window is missing";
    EXPECT_TRUE(ours.rgb == reference.rgb) << "not the desktop the portal shows";
}

// The window commands cannot see a window on GNOME: both open the portal's own dialog,
// where the user chooses. The call is watched on the bus; the dialog is not driven.
struct WindowCommand {
    const char* name;
    const char* capture;
};

class GnomeWindowCommandTest : public GnomePortalTest,
                               public testing::WithParamInterface<WindowCommand> {};

TEST_P(GnomeWindowCommandTest, OpensThePortalsDialog) {
    ChildProcess monitor =
        Session().Start({"dbus-monitor", "--session",
                         "type='method_call',interface='org.freedesktop.impl.portal.Screenshot',"
                         "member='Screenshot'"},
                        {.stdoutPath = Work(std::string("monitor-") + GetParam().name)});
    const std::string log = Work(std::string("monitor-") + GetParam().name);
    auto logText = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // dbus-monitor has its match in place once it has said that it took its name.
    ASSERT_TRUE(
        WaitUntil([&] { return logText().find("NameAcquired") != std::string::npos; }, 10s));

    const std::string output = Work(std::string("window-") + GetParam().name + ".png");
    ChildProcess program = StartProgram({"--capture", GetParam().capture, "--output", output});
    // dbus-monitor prints the option as: string "interactive" / variant boolean true
    auto dialogAsked = [&] {
        const std::string text = logText();
        const size_t call = text.find("member=Screenshot");
        if (call == std::string::npos) return false;
        const size_t interactive = text.find("\"interactive\"", call);
        if (interactive == std::string::npos) return false;
        const size_t value = text.find("boolean ", interactive);
        return value != std::string::npos && text.compare(value, 12, "boolean true") == 0;
    };
    EXPECT_TRUE(WaitUntil(dialogAsked, 20s)) << logText();
    EXPECT_TRUE(program.Running()) << "the command did not wait for the dialog";
    program.Stop();
    monitor.Stop();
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

class GnomeHotkeyTest : public GnomePortalTest, public testing::WithParamInterface<HotkeyDesktop> {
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

}  // namespace
