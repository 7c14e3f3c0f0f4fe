// The program on a headless KWin (KDE Plasma's compositor) with XWayland: captures through
// KWin's screen shot service, held against KWin's own shot of the same moment, with a
// native Wayland window and an X11 window showing known patterns. The program is
// installed into a prefix, as a user's installation is, and its desktop file, which grants
// the service, into the session's data folder, where KWin finds it.
#include "LibpngReference.h"
#include "TestPictures.h"
#include "WaylandSession.h"
#include "core/Rect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kNativeWidth = 240, kNativeHeight = 160;
constexpr char kNativeTitle[] = "Native pattern window";
constexpr int kX11Width = 300, kX11Height = 200;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A shot as red, green and blue bytes.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    friend bool operator==(const Shot&, const Shot&) = default;
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    Shot Crop(int left, int top, int w, int h) const {
        Shot part{w, h, {}};
        for (int y = top; y < top + h; ++y)
            part.rgb.insert(part.rgb.end(), At(left, y), At(left + w, y));
        return part;
    }
};

bool SamePixel(const Shot& a, const Shot& b, int x, int y) {
    return std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
}

// How many pixels two shots of the same moment differ in.
size_t Unsteady(const Shot& a, const Shot& b) {
    size_t count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += !SamePixel(a, b, x, y);
    return count;
}

// Where two shots of one size differ, in words; empty when they are the same. With a
// second shot of theirs, only the pixels that both of theirs agree on count.
std::string Differences(const Shot& ours, const Shot& theirs, const Shot* theirsAgain = nullptr) {
    if (ours.width != theirs.width || ours.height != theirs.height)
        return "sizes differ: " + std::to_string(ours.width) + "x" + std::to_string(ours.height) +
               " against " + std::to_string(theirs.width) + "x" + std::to_string(theirs.height);
    size_t count = 0;
    std::string first;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            if (SamePixel(ours, theirs, x, y) ||
                (theirsAgain && !SamePixel(theirs, *theirsAgain, x, y)))
                continue;
            const uint8_t *a = ours.At(x, y), *b = theirs.At(x, y);
            if (count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                        std::to_string(a[0]) + " " + std::to_string(a[1]) + " " +
                        std::to_string(a[2]) + " against " + std::to_string(b[0]) + " " +
                        std::to_string(b[1]) + " " + std::to_string(b[2]);
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

Shot ShotOfPng(const fs::path& path) {
    const DecodedPng png = DecodePngWithLibpng(ReadBytes(path));
    return {png.width, png.height, png.rgb};
}

// The reference helper's file: "WIDTH HEIGHT STRIDE FORMAT" and KWin's bytes; KWin sends
// 32-bit pixels (QImage formats 4 to 6), blue first in memory.
std::optional<Shot> ShotOfReference(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const auto newline = std::find(bytes.begin(), bytes.end(), uint8_t('\n'));
    if (newline == bytes.end()) return std::nullopt;
    std::istringstream header(std::string(bytes.begin(), newline));
    int width = 0, height = 0, stride = 0, format = 0;
    header >> width >> height >> stride >> format;
    const uint8_t* pixels = &*newline + 1;
    if (format < 4 || format > 6 || size_t(bytes.end() - newline - 1) < size_t(stride) * height)
        return std::nullopt;
    Shot shot{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* bgra = pixels + size_t(y) * stride + size_t(x) * 4;
            shot.rgb.insert(shot.rgb.end(), {bgra[2], bgra[1], bgra[0]});
        }
    return shot;
}

// Where the content of a pattern window of exactly this size starts in the shot: every
// pixel of the pattern found there, and not continued to the right or below (a larger
// pattern window begins with the same pixels), or nothing.
std::optional<std::pair<int, int>> FindPattern(const Shot& shot, int width, int height) {
    const Bitmap32 pattern = MakePatternPicture(width + 1, height + 1);
    auto same = [&](int x, int y, int px, int py) {
        const uint8_t* p = shot.At(x, y);
        const Color32 c = pattern.Pixel(px, py);
        return p[0] == RedOf(c) && p[1] == GreenOf(c) && p[2] == BlueOf(c);
    };
    auto matches = [&](int left, int top) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!same(left + x, top + y, x, y)) return false;
        const bool widerWindow = left + width < shot.width && same(left + width, top, width, 0);
        const bool tallerWindow = top + height < shot.height && same(left, top + height, 0, height);
        return !widerWindow && !tallerWindow;
    };
    for (int top = 0; top + height <= shot.height; ++top)
        for (int left = 0; left + width <= shot.width; ++left)
            if (same(left + 5, top + 3, 5, 3) && matches(left, top))
                return std::make_pair(left, top);
    return std::nullopt;
}

fs::path MakeSharedFolder() {
    char name[] = "/tmp/pmds-kwin-install-XXXXXX";
    const fs::path folder = mkdtemp(name);
    chmod(folder.c_str(), 0755);  // the session's user runs what is installed here
    return folder;
}

// A desktop file that grants the test program what KWin restricts: "key=value".
void WriteDesktopFile(const fs::path& path, const std::string& exec, const std::string& grant) {
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << path.stem().string()
                        << "\nExec=" << exec << "\n"
                        << grant << "\n";
}

// Linux key and button codes, as KWin's fake input takes them.
constexpr char kPrintKey[] = "99";
constexpr char kCtrlPrintChord[] = "29+99";
constexpr char kCopyChord[] = "29+46";  // Ctrl+C
constexpr char kLeftButton[] = "272";

class KWinCaptureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        PMDS_REQUIRE_COMPOSITOR(WaylandSession::Compositor::KWin);
        prefix_ = new fs::path(MakeSharedFolder());
        const CommandResult install =
            RunCommand({Variable("PMDS_CMAKE"), "--install", Variable("PMDS_BUILD_DIR"), "--prefix",
                        prefix_->string()},
                       120s);
        ASSERT_EQ(install.exitCode, 0) << install.output << install.errorOutput;
        // The test's own programs, where the session's user can run them.
        fs::create_directories(Tools());
        for (const char* tool : {"PMDS_KWIN_REFERENCE_SHOT", "PMDS_KWIN_FAKE_INPUT",
                                 "PMDS_WAYLAND_PATTERN_WINDOW", "PMDS_PATTERN_WINDOW"})
            fs::copy_file(Variable(tool), Tools() / fs::path(Variable(tool)).filename());
        // The same window program at a path that no desktop file names.
        fs::copy_file(*prefix_ / "lib/pelimond-screenshot/pelimond-screenshot-window",
                      Tools() / "unlisted-screenshot");
        const fs::path applications = *prefix_ / "share/applications";
        WriteDesktopFile(applications / "pmds-kwin-reference-shot.desktop",
                         Tool("pmds-kwin-reference-shot"),
                         "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2");
        WriteDesktopFile(applications / "pmds-kwin-fake-input.desktop",
                         Tool("pmds-kwin-fake-input"),
                         "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input");
        // New windows go under the pointer: the native one top right, out of the way of
        // the hint's corner, of the program's window in the middle and of the X11 window,
        // which asks for its place.
        std::ofstream(*prefix_ / "kwinrc") << "[Windows]\nPlacement=UnderMouse\n";
        RunCommand({"chmod", "-R", "a+rX", prefix_->string()});

        WaylandSession::Options options;
        options.compositor = WaylandSession::Compositor::KWin;
        options.width = 1280;
        options.height = 800;
        for (const auto& file : fs::directory_iterator(applications))
            options.desktopFiles.push_back(file.path());
        options.kwinConfig = (*prefix_ / "kwinrc").string();
        session_ = new WaylandSession(options);
        // KWin reads the desktop files that grant its services from the service cache.
        ASSERT_EQ(session_->Run({"kbuildsycoca5", "--noincremental"}, 60s).exitCode, 0);
        // A headless KWin has no mouse of its own: one stays plugged in, as a user's does,
        // so that the clients hold a pointer when a click comes.
        ChildProcess::Options pointerOutput;
        pointerOutput.stdoutPath = Output("pointer.txt");
        pointer_ = new ChildProcess(session_->InSession({Tool("pmds-kwin-fake-input"), "hold"}),
                                    pointerOutput);
        ASSERT_TRUE(WaitUntil([] { return ReadBytes(Output("pointer.txt")).size() > 0; }, 20s))
            << "KWin plugged in no pointer";
        x11Window_ = new ChildProcess(
            session_->InSession({(Tools() / "pmds-pattern-window").string(), "900", "540",
                                 std::to_string(kX11Width), std::to_string(kX11Height)}));
        std::optional<Shot> shot;
        ASSERT_TRUE(WaitUntil(
            [&] { return (shot = ReferenceShot()) && FindPattern(*shot, kX11Width, kX11Height); },
            20s))
            << "the X11 window never showed its pattern";
        // Shown last, the native window has the focus.
        Input({"move", "1000", "200"});
        nativeWindow_ = new ChildProcess(
            session_->InSession({(Tools() / "pmds-wayland-pattern-window").string(), kNativeTitle,
                                 std::to_string(kNativeWidth), std::to_string(kNativeHeight)}));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return (shot = ReferenceShot()) && FindPattern(*shot, kNativeWidth, kNativeHeight);
            },
            20s))
            << "the native window never showed its pattern";
    }
    static void TearDownTestSuite() {
        for (ChildProcess* child : {x11Window_, nativeWindow_, pointer_}) delete child;
        delete session_;
        if (prefix_) fs::remove_all(*prefix_);
        delete prefix_;
        session_ = nullptr;
        prefix_ = nullptr;
    }

    static fs::path Tools() { return *prefix_ / "test-tools"; }
    static std::string Tool(const std::string& name) { return (Tools() / name).string(); }
    static void Input(const std::vector<std::string>& steps) {
        std::vector<std::string> argv{Tool("pmds-kwin-fake-input")};
        argv.insert(argv.end(), steps.begin(), steps.end());
        const CommandResult input = session_->Run(argv);
        ASSERT_EQ(input.exitCode, 0) << input.errorOutput;
    }
    static fs::path Program() { return *prefix_ / "bin/pelimond-screenshot"; }
    static fs::path Output(const std::string& name) {
        return fs::path(session_->WorkFolder()) / name;
    }

    static std::optional<Shot> ReferenceShot() {
        const fs::path file = Output("reference.raw");
        const CommandResult shot =
            session_->Run({(Tools() / "pmds-kwin-reference-shot").string(), file.string()});
        if (shot.exitCode != 0) return std::nullopt;
        return ShotOfReference(file);
    }

    // The shot is the native window's frame: its content with the title bar and borders
    // KWin draws round it, pixel for pixel as the desktop shows them.
    static void ExpectNativeWindowsFrame(const Shot& ours) {
        const std::optional<Shot> reference = ReferenceShot();
        ASSERT_TRUE(reference);
        ExpectNativeWindowsFrameAsIn(ours, *reference);
    }
    // The same against KWin's shot of a moment when the window had the focus.
    static void ExpectNativeWindowsFrameAsIn(const Shot& ours, const Shot& reference) {
        const auto inside = FindPattern(ours, kNativeWidth, kNativeHeight);
        ASSERT_TRUE(inside) << "the shot of " << ours.width << "x" << ours.height
                            << " lacks the native window";
        EXPECT_LT(ours.width, 1280) << "the whole desktop instead of the window";
        const auto onScreen = FindPattern(reference, kNativeWidth, kNativeHeight);
        ASSERT_TRUE(onScreen);
        const int left = onScreen->first - inside->first, top = onScreen->second - inside->second;
        ASSERT_TRUE(left >= 0 && top >= 0 && left + ours.width <= 1280 && top + ours.height <= 800);
        EXPECT_EQ(Differences(ours, reference.Crop(left, top, ours.width, ours.height)), "");
    }

    // The overlay over the frozen desktop is an XWayland window of ours.
    static bool PickShown() {
        return session_->Run({"sh", "-c", "xwininfo -name 'Pick a window' | grep -q IsViewable"})
                   .exitCode == 0;
    }
    // Where the hint names the window under the pointer.
    static Shot HintTitleArea() {
        const Rect hintTitle{18, 40, 230, 120};
        const std::optional<Shot> now = ReferenceShot();
        return now ? now->Crop(hintTitle.Left, hintTitle.Top, int(hintTitle.Width()),
                               int(hintTitle.Height()))
                   : Shot{};
    }
    // Moves the pointer to a window's middle and waits until the hint's title area shows
    // what `shows` accepts; gives that picture. The pointer moves a pixel at each try: a
    // surface mapped under a resting pointer hears of it only at its next motion.
    static Shot HintOver(std::pair<int, int> content, int width, int height,
                         const std::function<bool(const Shot&)>& shows) {
        Shot title;
        int nudge = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                nudge ^= 1;
                Input({"move", std::to_string(content.first + width / 2 + nudge),
                       std::to_string(content.second + height / 2)});
                return shows(title = HintTitleArea());
            },
            10s));
        return title;
    }

    // Where PMDS_SCREENSHOT_FOLDER names a folder: KWin's shot of the desktop as a PNG
    // there, for a person to look at.
    static void SaveScreenForViewing(const std::string& name) {
        const std::string folder = Variable("PMDS_SCREENSHOT_FOLDER");
        if (folder.empty()) return;
        const fs::path raw = Output("view.raw");
        session_->Run({Tool("pmds-kwin-reference-shot"), raw.string()});
        if (const std::optional<Shot> shot = ShotOfReference(raw)) {
            std::ofstream ppm(Output("view.ppm"), std::ios::binary);
            ppm << "P6 " << shot->width << " " << shot->height << " 255\n";
            ppm.write(reinterpret_cast<const char*>(shot->rgb.data()),
                      std::streamsize(shot->rgb.size()));
            ppm.close();
            RunCommand(
                {"convert", Output("view.ppm").string(), (fs::path(folder) / name).string()});
        }
    }

    static CommandResult Capture(const fs::path& program, const std::string& kind,
                                 const fs::path& output) {
        return session_->Run({program.string(), "--capture", kind, "--output", output.string()});
    }

    static WaylandSession* session_;
    static fs::path* prefix_;
    static ChildProcess* x11Window_;
    static ChildProcess* nativeWindow_;
    static ChildProcess* pointer_;  // the mouse plugged in for the whole session
};

WaylandSession* KWinCaptureTest::session_ = nullptr;
fs::path* KWinCaptureTest::prefix_ = nullptr;
ChildProcess* KWinCaptureTest::x11Window_ = nullptr;
ChildProcess* KWinCaptureTest::nativeWindow_ = nullptr;
ChildProcess* KWinCaptureTest::pointer_ = nullptr;

TEST_F(KWinCaptureTest, TheDesktopShotIsKWinsOwnShotWithTheNativeWindowsPixels) {
    const std::optional<Shot> before = ReferenceShot();
    const fs::path file = Output("screen.png");
    const CommandResult run = Capture(Program(), "screen", file);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const std::optional<Shot> after = ReferenceShot();
    ASSERT_TRUE(before && after);
    const Shot ours = ShotOfPng(file);
    ASSERT_EQ(ours.width, 1280);
    ASSERT_EQ(ours.height, 800);
    const auto native = FindPattern(ours, kNativeWidth, kNativeHeight);
    ASSERT_TRUE(native) << "the native window's pattern is not in our shot";
    EXPECT_EQ(native, FindPattern(*after, kNativeWidth, kNativeHeight));
    // KWin blends a few corner pixels of the X11 window differently from shot to shot;
    // every pixel that its own two shots agree on must be ours too.
    const size_t unsteady = Unsteady(*before, *after);
    EXPECT_LT(unsteady, 64u);
    EXPECT_EQ(Differences(ours, *after, &*before), "");
}

TEST_F(KWinCaptureTest, TheActiveWindowShotIsTheFocusedNativeWindowsFrameAsOnScreen) {
    const fs::path file = Output("active.png");
    const CommandResult run = Capture(Program(), "active", file);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    ExpectNativeWindowsFrame(ShotOfPng(file));
}

// The pick's overlay is driven through the pointer: moved over the native window by KWin's
// fake input, as a mouse moves it, and its left button clicked there.
TEST_F(KWinCaptureTest, APickOverTheNativeWindowCapturesItsFrame) {
    const std::optional<Shot> before = ReferenceShot();
    ASSERT_TRUE(before);
    const auto native = FindPattern(*before, kNativeWidth, kNativeHeight);
    ASSERT_TRUE(native);
    const fs::path file = Output("picked.png");
    ChildProcess pick(session_->InSession(
        {Program().string(), "--capture", "window", "--output", file.string()}));
    ASSERT_TRUE(WaitUntil([] { return PickShown(); }, 20s)) << "no pick came up";
    const Shot none = HintTitleArea();
    const auto x11 = FindPattern(*before, kX11Width, kX11Height);
    ASSERT_TRUE(x11);
    const Shot overX11 =
        HintOver(*x11, kX11Width, kX11Height, [&](const Shot& t) { return !(t == none); });
    const Shot overNative = HintOver(*native, kNativeWidth, kNativeHeight, [&](const Shot& t) {
        return !(t == overX11) && !(t == none);
    });
    EXPECT_FALSE(overNative == overX11) << "another title over the native window";
    SaveScreenForViewing("pick-hovering.png");
    Input({"click", kLeftButton});
    ASSERT_EQ(pick.Wait(20s), 0);
    ExpectNativeWindowsFrame(ShotOfPng(file));
}

TEST_F(KWinCaptureTest, WithoutItsDesktopFileKWinRefusesAndTheCommandSaysSoWithNoFile) {
    const fs::path file = Output("refused.png");
    const CommandResult run = Capture(Tools() / "unlisted-screenshot", "screen", file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorOutput.find("desktop file"), std::string::npos) << run.errorOutput;
    EXPECT_FALSE(fs::exists(file));
}

// The running program, asked while the native window has the focus. Its window hides for
// the capture, so KWin's two shots of the desktop before the program started, with the
// native window focused as it is then, are what the program must show.
class KWinRunningProgramTest : public KWinCaptureTest {
protected:
    void SetUp() override {
        const std::optional<Shot> first = ReferenceShot();
        ASSERT_TRUE(first);
        const auto found = FindPattern(*first, kNativeWidth, kNativeHeight);
        ASSERT_TRUE(found) << "the native window does not show";
        native_ = *found;
        FocusNativeWindow();
        std::optional<Shot> before, again;
        ASSERT_TRUE(WaitUntil(
            [&] {
                before = std::exchange(again, ReferenceShot());
                return before && again && Unsteady(*before, *again) < 64;
            },
            10s));
        before_ = *before;
        beforeAgain_ = *again;
        EXPECT_EQ(session_->Run({"wl-copy", "--clear"}).exitCode, 0);
        // The program's window opens under the pointer, away from the native window.
        Input({"move", "400", "400"});
        program_ = ChildProcess(session_->InSession({Program().string()}));
        ASSERT_TRUE(WaitUntil([] { return ShortcutsHeld(); }, 20s))
            << "the chords never reached the program's shortcuts: " << ShortcutInfos();
        ASSERT_TRUE(FindPattern(*ReferenceShot(), kNativeWidth, kNativeHeight))
            << "the program's window covers the native window";
        FocusNativeWindow();
    }
    void TearDown() override { program_.Stop(); }

    // What KDE's shortcut service holds for the program.
    static std::string ShortcutInfos() {
        return session_
            ->Run({"gdbus", "call", "--session", "-d", "org.kde.kglobalaccel", "-o",
                   "/component/pelimond_screenshot", "-m",
                   "org.kde.kglobalaccel.Component.allShortcutInfos"})
            .output;
    }
    // Print and Ctrl+Print, as Qt's key codes.
    static bool ShortcutsHeld() {
        const std::string infos = ShortcutInfos();
        return infos.find("[16777225]") != std::string::npos &&
               infos.find("[83886089]") != std::string::npos;
    }
    // A click on the middle of the native window's title bar, clear of its buttons.
    void FocusNativeWindow() const {
        Input({"move", std::to_string(native_.first + kNativeWidth / 2),
               std::to_string(native_.second - 10), "click", kLeftButton});
    }

    // Ctrl+C in the program's window, as often as needed, and what a Wayland client then
    // pastes: the first picture with the native window in it.
    static Shot Pasted() {
        const fs::path pasted = Output("pasted.png");
        const std::vector<std::string> paste{"sh", "-c",
                                             "wl-paste --type image/png > " + pasted.string()};
        Shot shot;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Input({"keys", kCopyChord});
                if (session_->Run(paste, 5s).exitCode != 0) return false;
                shot = ShotOfPng(pasted);
                return shot.width > 0 && FindPattern(shot, kNativeWidth, kNativeHeight);
            },
            20s))
            << "no picture of the native window reached the clipboard";
        return shot;
    }

    std::pair<int, int> native_;
    Shot before_, beforeAgain_;
    ChildProcess program_;
};

// A way to ask the running program for a capture, and what its window then holds.
struct CaptureRequest {
    const char* name;
    void (*ask)(const fs::path& program);
    void (*expect)(const Shot& pasted, const Shot& before, const Shot& beforeAgain);
};

// With Alt held, the Print key gives SysRq, and KWin delivers no press for either
// spelling of that chord: a chord asked for would show as held and never fire.
TEST_F(KWinRunningProgramTest, KdeIsAskedOnlyForTheChordsKWinDelivers) {
    EXPECT_EQ(ShortcutInfos().find("[150994953]"), std::string::npos)
        << "Alt+Print was asked for: " << ShortcutInfos();
}

class KWinCaptureRequestTest : public KWinRunningProgramTest,
                               public testing::WithParamInterface<CaptureRequest> {
public:
    static void PressPrint(const fs::path&) { Input({"keys", kPrintKey}); }
    static void RunScreenCommand(const fs::path& program) {
        const CommandResult run = session_->Run({program.string(), "--capture", "screen"});
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    }
    // Ctrl+Print brings up the pick, where a click on the native window picks it.
    static void PressCtrlPrintAndPick(const fs::path&) {
        Input({"keys", kCtrlPrintChord});
        ASSERT_TRUE(WaitUntil([] { return PickShown(); }, 20s)) << "no pick came up";
        const Shot none = HintTitleArea();
        const std::optional<Shot> frozen = ReferenceShot();
        ASSERT_TRUE(frozen);
        const auto native = FindPattern(*frozen, kNativeWidth, kNativeHeight);
        ASSERT_TRUE(native);
        HintOver(*native, kNativeWidth, kNativeHeight, [&](const Shot& t) { return !(t == none); });
        SaveScreenForViewing("ctrl-print-pick-hovering.png");
        Input({"click", kLeftButton});
    }

    // Every pixel that KWin's two shots agree on.
    static void ExpectTheDesktop(const Shot& pasted, const Shot& before, const Shot& beforeAgain) {
        EXPECT_EQ(Differences(pasted, beforeAgain, &before), "");
    }
    static void ExpectTheFrame(const Shot& pasted, const Shot&, const Shot& beforeAgain) {
        ExpectNativeWindowsFrameAsIn(pasted, beforeAgain);
    }
};

// The picture, copied with Ctrl+C, reaches a Wayland client's clipboard.
TEST_P(KWinCaptureRequestTest, FillsTheWindowAsKWinShowsItAndCopyReachesWlPaste) {
    GetParam().ask(Program());
    const Shot pasted = Pasted();
    SaveScreenForViewing(std::string("filled-by-") + GetParam().name + ".png");
    GetParam().expect(pasted, before_, beforeAgain_);
}

INSTANTIATE_TEST_SUITE_P(
    KWin, KWinCaptureRequestTest,
    testing::Values(CaptureRequest{"PrintScreenKey", &KWinCaptureRequestTest::PressPrint,
                                   &KWinCaptureRequestTest::ExpectTheDesktop},
                    CaptureRequest{"ScreenCommandWithoutOutput",
                                   &KWinCaptureRequestTest::RunScreenCommand,
                                   &KWinCaptureRequestTest::ExpectTheDesktop},
                    CaptureRequest{"CtrlPrintScreenKeyAndAPick",
                                   &KWinCaptureRequestTest::PressCtrlPrintAndPick,
                                   &KWinCaptureRequestTest::ExpectTheFrame}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
