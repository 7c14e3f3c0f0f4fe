// The program on headless sway, as a user there meets it: the desktop, the window in
// front and a picked window captured to the pixel as grim sees them, the hint naming the
// window under the pointer, PrintScreen and a key binding's command reaching the running
// window, its picture on the Wayland clipboard, and a clear refusal where the session
// offers no way to capture. Native Wayland (foot) and X11 (test-client) windows side by
// side; keys by wtype, the pointer by swaymsg's seat commands.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

#include "LibpngReference.h"
#include "ProgramUnderTest.h"
#include "WaylandSession.h"
#include "core/Rect.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr char kNativeTitle[] = "Pattern Foot";
constexpr char kX11Title[] = "X11 Pattern";
constexpr char kMainWindowClass[] = "TfrmPMDMain";
constexpr Rect kX11Frame{1300, 600, 1600, 800};  // where it is asked to stand
constexpr Point kPointerRest{5, 1075};           // out of the windows compared

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Holds(const Rect& r) const {
        return r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= height;
    }
    RgbPicture Crop(const Rect& r) const {
        RgbPicture part{int(r.Width()), int(r.Height()), {}};
        for (int y = r.Top; y < r.Bottom; ++y) {
            const auto row = rgb.begin() + (int64_t(y) * width + r.Left) * 3;
            part.rgb.insert(part.rgb.end(), row, row + r.Width() * 3);
        }
        return part;
    }
    std::array<uint8_t, 3> At(int x, int y) const {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
    friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};

// The pixels of `a` and `b` (of one size) that differ, outside the rectangle `left out`.
int64_t DifferingPixels(const RgbPicture& a, const RgbPicture& b, const Rect& leftOut = {}) {
    int64_t differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool outside =
                x < leftOut.Left || x >= leftOut.Right || y < leftOut.Top || y >= leftOut.Bottom;
            if (outside && a.At(x, y) != b.At(x, y)) ++differing;
        }
    return differing;
}

RgbPicture ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    DecodedPng png = DecodePngWithLibpng(bytes);
    EXPECT_EQ(png.error, "") << path;
    return {png.width, png.height, std::move(png.rgb)};
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string RegionArgument(const Rect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) +
           "x" + std::to_string(r.Height());
}

class SwayDesktop : public testing::Test {
protected:
    // swaybar's notification area, where the window hides for a shot; the tests run once
    // more on a desktop without swaybar (PMDS_TEST_SWAY_BAR=none), where no area holds it.
    static std::string BarConfig() {
        const char* bar = std::getenv("PMDS_TEST_SWAY_BAR");
        if (bar && std::string(bar) == "none") return "";
        return "bar {\n  tray_output *\n  height 30\n}\n";
    }
    static void SetUpTestSuite() {
        if (WaylandSession::MissingTools(WaylandSession::Compositor::Sway)) return;
        WaylandSession::Options options;
        options.compositor = WaylandSession::Compositor::Sway;
        options.swayConfig = "for_window [title=\"" + std::string(kX11Title) +
                             "\"] floating enable, move position " +
                             std::to_string(kX11Frame.Left) + " " + std::to_string(kX11Frame.Top) +
                             "\n" + BarConfig() +
                             // The user's own binding, which the program must leave alone.
                             "bindsym Alt+Print exec touch \"$XDG_RUNTIME_DIR/users-alt-print\"\n";
        session_ = std::make_unique<WaylandSession>(options);
        program_ = session_->RunnableProgramCopy(ProgramPath());
        // Its seat has no pointer until a device is attached.
        const std::string ready = session_->WorkFolder() + "/pointer-ready";
        ChildProcess::Options pointerOutput;
        pointerOutput.stdoutPath = ready;
        pointer_ = std::make_unique<ChildProcess>(
            session_->Start({session_->RunnableCopy(PMDS_VIRTUAL_POINTER)}, pointerOutput));
        WaitUntil([&] { return fs::file_size(ready) > 0; }, 10s);
        native_ = std::make_unique<ChildProcess>(session_->Start(
            {"foot", "-T", kNativeTitle, "sh", "-c",
             "printf '\\033[?25l\\033[41m  red  \\033[42m  green  \\033[44m  blue  \\033[0m'; "
             "exec sleep 100000"}));
        x11_ = std::make_unique<ChildProcess>(session_->Start(
            {session_->RunnableCopy(std::getenv("PMDS_TEST_CLIENT")), "--title", kX11Title,
             "--geometry",
             std::to_string(kX11Frame.Left) + "," + std::to_string(kX11Frame.Top) + "," +
                 std::to_string(kX11Frame.Width()) + "," + std::to_string(kX11Frame.Height())}));
    }
    static void TearDownTestSuite() {
        x11_.reset();
        native_.reset();
        pointer_.reset();
        session_.reset();
    }

    void SetUp() override {
        PMDS_REQUIRE_COMPOSITOR(WaylandSession::Compositor::Sway);
        ASSERT_TRUE(session_);
        ASSERT_TRUE(WaitUntil([&] { return Frame(kNativeTitle) && Frame(kX11Title); }, 10s))
            << "both test windows are shown";
        // sway shows a window in its tree a little before its first picture.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const Rect x11 = *Frame(kX11Title);
                const Rect whiteQuadrant{x11.Right - 21, x11.Bottom - 21, x11.Right - 19,
                                         x11.Bottom - 19};
                return GrimShot(whiteQuadrant).At(0, 0) == std::array<uint8_t, 3>{255, 255, 255};
            },
            10s, 50ms))
            << "the X11 window has drawn itself";
        ASSERT_TRUE(Sway("[title=\"" + std::string(kNativeTitle) + "\"] focus"));
        ASSERT_TRUE(WaitUntil([&] { return Focused() == kNativeTitle; }, 10s));
        // The pointer, drawn into every shot, stays out of the windows compared.
        ASSERT_TRUE(Sway("seat seat0 cursor set " + std::to_string(kPointerRest.X) + " " +
                         std::to_string(kPointerRest.Y)));
    }

    static bool Sway(const std::string& command) {
        return session_->Run({"swaymsg", command}).exitCode == 0;
    }

    static QJsonObject Tree() {
        const CommandResult tree = session_->Run({"swaymsg", "-t", "get_tree", "-r"});
        return QJsonDocument::fromJson(QByteArray::fromStdString(tree.output)).object();
    }

    // Each window of the tree, depth first, until the visitor says it found what it wants.
    template <typename Visit>
    static bool FindWindow(const QJsonObject& node, const Visit& visit) {
        if (node.contains("pid") && visit(node)) return true;
        for (const char* children : {"nodes", "floating_nodes"})
            for (const auto& child : node.value(children).toArray())
                if (FindWindow(child.toObject(), visit)) return true;
        return false;
    }

    // The window's frame: its container's rectangle and the title bar above it.
    static std::optional<Rect> FrameWhere(const std::function<bool(const QJsonObject&)>& match) {
        std::optional<Rect> frame;
        FindWindow(Tree(), [&](const QJsonObject& window) {
            if (!match(window) || !window.value("visible").toBool()) return false;
            const QJsonObject r = window.value("rect").toObject();
            const int titleBar = window.value("deco_rect").toObject().value("height").toInt();
            const int x = r.value("x").toInt();
            const int y = r.value("y").toInt();
            frame =
                Rect{x, y - titleBar, x + r.value("width").toInt(), y + r.value("height").toInt()};
            return true;
        });
        return frame;
    }
    static std::optional<Rect> Frame(const std::string& title) {
        return FrameWhere(
            [&](const QJsonObject& w) { return w.value("name").toString() == title.c_str(); });
    }
    static std::optional<Rect> MainWindowFrame() {
        return FrameWhere([](const QJsonObject& w) {
            return w.value("window_properties").toObject().value("class").toString() ==
                   kMainWindowClass;
        });
    }
    static std::string Focused() {
        std::string title;
        FindWindow(Tree(), [&](const QJsonObject& w) {
            if (!w.value("focused").toBool()) return false;
            title = w.value("name").toString().toStdString();
            return true;
        });
        return title;
    }

    // grim's picture of the desktop or of a region, as the compositor shows it now.
    RgbPicture GrimShot(const std::optional<Rect>& region = std::nullopt) {
        const std::string file = session_->WorkFolder() + "/grim.png";
        std::vector<std::string> argv = {"grim", "-t", "png"};
        if (region) argv.insert(argv.end(), {"-g", RegionArgument(*region)});
        argv.push_back(file);
        EXPECT_EQ(session_->Run(argv).exitCode, 0);
        return ReadPng(file);
    }

    // The bottom of the desktop: swaybar, below the native window, where our icon comes
    // and goes, and the pointer's resting place, whose image the compositor may change as
    // keyboards come and go. Whole desktops are compared without it.
    static Rect BottomOfTheDesktop() {
        constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
        constexpr int kPointerImageHeight = 32;
        return {0, std::min(Frame(kNativeTitle)->Bottom, kPointerRest.Y - kPointerImageHeight),
                kFar, kFar};
    }

    // Copy in our window, by its key, and what another client then pastes as a PNG
    // picture; empty when nothing comes.
    RgbPicture CopiedFromTheWindow() {
        if (!Sway("[class=\"" + std::string(kMainWindowClass) + "\"] focus") ||
            !WaitUntil([&] { return Focused() != kNativeTitle; }, 10s))
            return {};
        // The key is pressed again until the window, which takes the keyboard a moment
        // after sway gives it the focus, has copied.
        EXPECT_EQ(session_->Run({"wl-copy", "--clear"}).exitCode, 0);
        const std::string file = Work("pasted.png");
        const bool pasted = WaitUntil(
            [&] {
                EXPECT_EQ(session_->Run({"wtype", "-M", "ctrl", "-k", "c", "-m", "ctrl"}).exitCode,
                          0);
                return session_->Run({"sh", "-c", "wl-paste --type image/png > " + file}, 10s)
                               .exitCode == 0 &&
                       fs::file_size(file) > 0;
            },
            10s, 500ms);
        return pasted ? ReadPng(file) : RgbPicture{};
    }

    CommandResult Capture(const std::string& kind, const std::string& file,
                          const std::vector<std::string>& environment = {}) {
        return RunCommand(
            session_->InSession({program_, "--capture", kind, "--output", file}, environment), 30s);
    }

public:
    // The window binds the key at its first showing, a moment after it is mapped; a press
    // before that goes unheard, so the press is repeated until the window shows a picture.
    static void PressPrint(SwayDesktop& test) {
        const Rect rolledUp = *test.MainWindowFrame();
        EXPECT_TRUE(WaitUntil(
            [&] {
                EXPECT_EQ(session_->Run({"wtype", "-k", "Print"}).exitCode, 0);
                return WaitUntil(
                    [&] {
                        const auto frame = test.MainWindowFrame();
                        return frame && frame->Height() > rolledUp.Height();
                    },
                    2s);
            },
            20s))
            << "the window shows its picture";
    }

protected:
    // The running window, started as the user starts it, once sway shows it; the window
    // of an instance ended just before has left the screen first.
    ChildProcess StartWindow(const std::string& errorsName) {
        EXPECT_TRUE(WaitUntil([&] { return !MainWindowFrame(); }, 10s));
        ChildProcess::Options quiet;
        quiet.stderrPath = Work(errorsName);
        ChildProcess window = session_->Start({program_}, quiet);
        EXPECT_TRUE(WaitUntil([&] { return MainWindowFrame().has_value(); }, 20s));
        return window;
    }

    // The tool tip of our icon in swaybar's notification area, which names the chords
    // the program holds.
    static std::string TrayToolTip() {
        auto property = [](const std::string& service, const std::string& path,
                           const std::string& interface, const std::string& name) {
            return session_
                ->Run({"gdbus", "call", "--session", "--dest", service, "--object-path", path,
                       "--method", "org.freedesktop.DBus.Properties.Get", interface, name})
                .output;
        };
        std::string toolTip;
        WaitUntil(
            [&] {
                // (<['SERVICE/StatusNotifierItem']>,)
                const std::string items =
                    property("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                             "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems");
                const size_t start = items.find("['");
                const size_t path = items.find('/', start);
                if (start == std::string::npos || path == std::string::npos) return false;
                toolTip = property(items.substr(start + 2, path - start - 2), "/StatusNotifierItem",
                                   "org.kde.StatusNotifierItem", "ToolTip");
                return toolTip.find("Hotkeys") != std::string::npos;
            },
            10s, 100ms);
        return toolTip;
    }

    // The chords the program binds (Alt+Print is the user's) are bound no more: unbindsym
    // finds no binding to remove.
    static void ExpectNoBindingLeft() {
        for (const char* chord : {"Print", "Ctrl+Print"})
            EXPECT_FALSE(Sway("unbindsym " + std::string(chord))) << chord << " is left bound";
    }

    std::string Work(const std::string& name) const { return session_->WorkFolder() + "/" + name; }

    static std::unique_ptr<WaylandSession> session_;
    static std::string program_;
    static std::unique_ptr<ChildProcess> pointer_;
    static std::unique_ptr<ChildProcess> native_;
    static std::unique_ptr<ChildProcess> x11_;
};

std::unique_ptr<WaylandSession> SwayDesktop::session_;
std::string SwayDesktop::program_;
std::unique_ptr<ChildProcess> SwayDesktop::pointer_;
std::unique_ptr<ChildProcess> SwayDesktop::native_;
std::unique_ptr<ChildProcess> SwayDesktop::x11_;

TEST_F(SwayDesktop, ScreenCommandGivesTheDesktopAsGrimSeesIt) {
    const CommandResult run = Capture("screen", Work("screen.png"));
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const RgbPicture shot = ReadPng(Work("screen.png"));
    const RgbPicture reference = GrimShot();
    ASSERT_EQ(shot.width, reference.width);
    ASSERT_EQ(shot.height, reference.height);
    const Rect native = *Frame(kNativeTitle);
    EXPECT_EQ(shot.Crop(native), reference.Crop(native)) << "the native window's pixels";
    const Rect x11 = *Frame(kX11Title);
    EXPECT_EQ(shot.At(x11.Right - 20, x11.Bottom - 20), (std::array<uint8_t, 3>{255, 255, 255}))
        << "the X11 window's white quadrant";
    EXPECT_EQ(shot.Crop(x11), reference.Crop(x11)) << "the X11 window's pixels";
}

TEST_F(SwayDesktop, ActiveCommandGivesTheFocusedNativeWindowsFrame) {
    const CommandResult run = Capture("active", Work("active.png"));
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const Rect native = *Frame(kNativeTitle);
    const RgbPicture shot = ReadPng(Work("active.png"));
    EXPECT_EQ(shot.width, native.Width());
    EXPECT_EQ(shot.height, native.Height());
    EXPECT_EQ(shot, GrimShot(native));
}

TEST_F(SwayDesktop, PickNamesTheWindowUnderThePointerAndCapturesTheOneClicked) {
    ChildProcess::Options quiet;
    quiet.stderrPath = Work("pick-errors.txt");
    ChildProcess pick =
        session_->Start({program_, "--capture", "window", "--output", Work("picked.png")}, quiet);
    // The hint stands in the top-left corner of the screen, red around white.
    const Rect hintTitle{18, 40, 230, 120};
    RgbPicture desktop;
    ASSERT_TRUE(WaitUntil(
        [&] {
            desktop = GrimShot();
            return desktop.At(12, 12) == std::array<uint8_t, 3>{255, 0, 0};
        },
        10s, 100ms))
        << "the hint shows";
    // Moves the pointer to the window's middle, far from the hint's corners, and waits
    // until the hint's title area shows what `shows` accepts; gives that picture. The
    // pointer moves a pixel at each try: a surface mapped under a resting pointer hears
    // of it only at its next motion.
    auto hintOver = [&](const Rect& window, const std::function<bool(const RgbPicture&)>& shows) {
        RgbPicture title;
        int nudge = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                nudge ^= 1;
                EXPECT_TRUE(Sway("seat seat0 cursor set " +
                                 std::to_string((window.Left + window.Right) / 2 + nudge) + " " +
                                 std::to_string((window.Top + window.Bottom) / 2)));
                return shows(title = GrimShot(hintTitle));
            },
            10s, 100ms));
        return title;
    };
    const RgbPicture before = GrimShot(hintTitle);
    const Rect x11 = *Frame(kX11Title);
    const Rect native = *Frame(kNativeTitle);
    const RgbPicture overX11 =
        hintOver(x11, [&](const RgbPicture& title) { return title != before; });
    const RgbPicture overNative =
        hintOver(native, [&](const RgbPicture& title) { return title != overX11; });
    EXPECT_NE(overNative, overX11) << "another title over the native window";
    EXPECT_EQ(hintOver(x11, [&](const RgbPicture& title) { return title == overX11; }), overX11)
        << "the X11 window's title again";
    hintOver(native, [&](const RgbPicture& title) { return title == overNative; });

    ASSERT_TRUE(Sway("seat seat0 cursor press button1"));
    ASSERT_TRUE(Sway("seat seat0 cursor release button1"));
    ASSERT_EQ(pick.Wait(20s), 0) << "the pick ends with the shot written";
    const RgbPicture shot = ReadPng(Work("picked.png"));
    EXPECT_EQ(shot.width, native.Width());
    EXPECT_EQ(shot.height, native.Height());
    EXPECT_EQ(DifferingPixels(shot, GrimShot(native)), 0);
}

TEST_F(SwayDesktop, WithoutAWayToCaptureTheCommandSaysWhatIsMissingAndWritesNothing) {
    const CommandResult run =
        Capture("screen", Work("none.png"),
                {"SWAYSOCK=", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorOutput.find("No way to capture the screen"), std::string::npos)
        << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("$SWAYSOCK"), std::string::npos) << run.errorOutput;
    EXPECT_FALSE(fs::exists(Work("none.png")));
}

struct TriggerCase {
    const char* name;
    // Asks the running window for a capture of the screen while the native window has the focus.
    std::function<void(SwayDesktop&)> trigger;
};

class RunningWindowCapture : public SwayDesktop, public testing::WithParamInterface<TriggerCase> {
public:
    static void CommandWithoutOutput(SwayDesktop&) {
        const CommandResult run = session_->Run({program_, "--capture", "screen"});
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    }
};

TEST_P(RunningWindowCapture, FillsTheWindowWithTheDesktopAndCopiesItToTheClipboard) {
    ChildProcess::Options quiet;
    quiet.stderrPath = Work("window-errors.txt");
    ChildProcess window = session_->Start({program_}, quiet);
    std::optional<Rect> rolledUp;
    ASSERT_TRUE(WaitUntil([&] { return (rolledUp = MainWindowFrame()).has_value(); }, 20s));
    ASSERT_TRUE(Sway("[title=\"" + std::string(kNativeTitle) + "\"] focus"));
    ASSERT_TRUE(WaitUntil([&] { return Focused() == kNativeTitle; }, 10s));
    // What the desktop shows, but our window, which hides for the shot.
    ASSERT_TRUE(Sway("[class=\"" + std::string(kMainWindowClass) + "\"] move scratchpad"));
    ASSERT_TRUE(WaitUntil([&] { return !MainWindowFrame(); }, 10s));
    const RgbPicture before = GrimShot();
    ASSERT_TRUE(
        Sway("[class=\"" + std::string(kMainWindowClass) + "\"] scratchpad show, floating enable"));
    ASSERT_TRUE(WaitUntil([&] { return MainWindowFrame().has_value(); }, 10s));
    ASSERT_TRUE(Sway("[title=\"" + std::string(kNativeTitle) + "\"] focus"));
    ASSERT_TRUE(WaitUntil([&] { return Focused() == kNativeTitle; }, 10s));

    GetParam().trigger(*this);
    std::optional<Rect> shown;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shown = MainWindowFrame();
            return shown && shown->Height() > rolledUp->Height();
        },
        20s))
        << "the window shows its picture";

    const RgbPicture picture = CopiedFromTheWindow();
    ASSERT_EQ(picture.width, before.width);
    ASSERT_EQ(picture.height, before.height);
    EXPECT_EQ(DifferingPixels(picture, before, BottomOfTheDesktop()), 0)
        << "the desktop as grim saw it without our window";
    // The user's own binding of Alt+Print stays theirs while the program runs.
    EXPECT_EQ(session_->Run({"wtype", "-M", "alt", "-k", "Print", "-m", "alt"}).exitCode, 0);
    EXPECT_TRUE(
        WaitUntil([&] { return fs::exists(session_->RuntimeFolder() + "/users-alt-print"); }, 10s));
}

INSTANTIATE_TEST_SUITE_P(SwayDesktop, RunningWindowCapture,
                         testing::Values(TriggerCase{"PrintScreenKey",
                                                     &RunningWindowCapture::PressPrint},
                                         TriggerCase{"CommandWithoutOutput",
                                                     &RunningWindowCapture::CommandWithoutOutput}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(SwayDesktop, CommandWithoutOutputStartsTheWindowWhenNoneRunsAndCaptures) {
    const RgbPicture before = GrimShot();
    ChildProcess::Options quiet;
    quiet.stderrPath = Work("started-errors.txt");
    ChildProcess started = session_->Start({program_, "--capture", "screen"}, quiet);
    ASSERT_TRUE(WaitUntil([&] { return MainWindowFrame().has_value(); }, 20s));
    // Until the shot is in, a copy gives nothing.
    RgbPicture picture;
    ASSERT_TRUE(WaitUntil([&] { return (picture = CopiedFromTheWindow()).width > 0; }, 30s))
        << "the window holds a picture";
    ASSERT_EQ(picture.width, before.width);
    ASSERT_EQ(picture.height, before.height);
    EXPECT_EQ(DifferingPixels(picture, before, BottomOfTheDesktop()), 0)
        << "the desktop without our window";
    EXPECT_TRUE(started.Running()) << "the started program stays";
}

}  // namespace

namespace {

TEST_F(SwayDesktop, AfterAKillTheNextStartTakesTheKeysBackAndItsExitLeavesNoBinding) {
    ChildProcess killed = StartWindow("killed-errors.txt");
    ASSERT_NO_FATAL_FAILURE(PressPrint(*this));
    killed.Kill(SIGKILL);
    ASSERT_TRUE(killed.Wait(10s));
    ASSERT_TRUE(WaitUntil([&] { return !MainWindowFrame(); }, 10s));

    ChildProcess next = StartWindow("next-errors.txt");
    ASSERT_NO_FATAL_FAILURE(PressPrint(*this)) << "PrintScreen reaches the new window";
    if (!BarConfig().empty()) {
        const std::string toolTip = TrayToolTip();
        EXPECT_NE(toolTip.find("Hotkeys: PrintScreen, Ctrl+PrintScreen"), std::string::npos)
            << "the chords are held again: " << toolTip;
    }
    next.Kill(SIGTERM);
    EXPECT_EQ(next.Wait(20s), 0);
    ExpectNoBindingLeft();
}

// Esc hides the window, to the notification area or, without one, off the screen, and a
// second start brings it back.
TEST_F(SwayDesktop, EscapeHidesTheWindowAndASecondStartBringsItBack) {
    ChildProcess window = StartWindow("hidden-errors.txt");
    ASSERT_TRUE(Sway("[class=\"" + std::string(kMainWindowClass) + "\"] focus"));
    // The window takes the keyboard a moment after sway gives it the focus. The key is
    // pressed on the X server the window is on: each run of wtype brings a keymap of its
    // own, which gives Escape the key code the run before gave Print, and under load the
    // window may take the press before that keymap reaches it.
    EXPECT_TRUE(WaitUntil(
        [&] {
            EXPECT_EQ(session_->Run({"xdotool", "key", "Escape"}).exitCode, 0);
            return WaitUntil([&] { return !MainWindowFrame(); }, 1s);
        },
        10s))
        << "Esc hides the window";
    const CommandResult second = session_->Run({program_});
    EXPECT_EQ(second.exitCode, 1) << "the second start hands over";
    EXPECT_TRUE(WaitUntil([&] { return MainWindowFrame().has_value(); }, 10s))
        << "and the window is back";
}

// The user binds a chord of the program's in sway's configuration and reloads it while
// the program runs: the binding is the user's, and stays when the program ends.
TEST_F(SwayDesktop, AnExitLeavesTheBindingOfAReloadedConfigurationAlone) {
    ChildProcess window = StartWindow("reloaded-errors.txt");
    ASSERT_NO_FATAL_FAILURE(PressPrint(*this));
    const std::string config = session_->RuntimeFolder() + "/sway.config";
    const std::string shipped = ReadText(config);
    struct Restore {
        ~Restore() {
            std::ofstream(path) << text;
            Sway("reload");
        }
        std::string path, text;
    } restore{config, shipped};
    std::ofstream(config, std::ios::app)
        << "\nbindsym Ctrl+Print exec touch \"$XDG_RUNTIME_DIR/users-ctrl-print\"\n";
    ASSERT_TRUE(Sway("reload"));
    window.Kill(SIGTERM);
    ASSERT_EQ(window.Wait(20s), 0);
    EXPECT_EQ(session_->Run({"wtype", "-M", "ctrl", "-k", "Print", "-m", "ctrl"}).exitCode, 0);
    EXPECT_TRUE(
        WaitUntil([&] { return fs::exists(session_->RuntimeFolder() + "/users-ctrl-print"); }, 10s))
        << "the user's Ctrl+Print still runs the user's command";
}

struct EndSignalCase {
    const char* name;
    int signal;
};
void PrintTo(const EndSignalCase& row, std::ostream* out) { *out << row.name; }

class EndedBySignal : public SwayDesktop, public testing::WithParamInterface<EndSignalCase> {};

TEST_P(EndedBySignal, EndsThroughItsNormalExitAndLeavesNoBinding) {
    ChildProcess window = StartWindow("ended-errors.txt");
    ASSERT_NO_FATAL_FAILURE(PressPrint(*this));
    window.Kill(GetParam().signal);
    EXPECT_EQ(window.Wait(20s), 0) << "a normal exit";
    ExpectNoBindingLeft();
}

INSTANTIATE_TEST_SUITE_P(SwayDesktop, EndedBySignal,
                         testing::Values(EndSignalCase{"Terminate", SIGTERM},
                                         EndSignalCase{"Interrupt", SIGINT},
                                         EndSignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
