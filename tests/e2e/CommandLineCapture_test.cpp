// The command line for scripts: each capture kind writes a file that decodes to what the
// display shows, in the format of its extension; failures say why, end with a non-zero
// code and leave no file; a running instance is left alone.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "LibjpegReference.h"
#include "LibpngReference.h"
#include "PatternClient.h"
#include "ProgramUnderTest.h"
#include "TestPictures.h"
#include "XSession.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A picture as red, green and blue bytes, top row first.
struct RgbPicture {
    int64_t width = 0;
    int64_t height = 0;
    // Holds width * height * 3 bytes without row padding, which Crop and the whole-vector
    // comparisons rely on.
    std::vector<uint8_t> rgb;

    // The rectangle must lie inside the picture, since nothing is clipped. Right and Bottom are
    // exclusive. In a picture 1920 wide, the row at y = 110 from Left = 140 starts at byte (110 *
    // 1920 + 140) * 3 = 634020.
    RgbPicture Crop(const Rect& r) const {
        RgbPicture part{r.Width(), r.Height(), {}};
        for (int y = r.Top; y < r.Bottom; ++y) {
            const auto row = rgb.begin() + (y * width + r.Left) * 3;
            part.rgb.insert(part.rgb.end(), row, row + r.Width() * 3);
        }
        return part;
    }
};

// A file that cannot be opened gives an empty vector, so the failure surfaces in the decoder
// rather than here.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RgbPicture DecodePng(const std::vector<uint8_t>& file) {
    DecodedPng png = DecodePngWithLibpng(file);
    // A decoding error marks the test as failed but does not stop it, and the caller still
    // receives whatever picture was returned.
    EXPECT_EQ(png.error, "");
    return {png.width, png.height, std::move(png.rgb)};
}

RgbPicture DecodeJpeg(const std::vector<uint8_t>& file) {
    DecodedJpeg jpeg = DecodeJpegWithLibjpeg(file);
    EXPECT_EQ(jpeg.error, "");
    return {jpeg.width, jpeg.height, std::move(jpeg.rgb)};
}

// A 32-bit uncompressed Windows bitmap, rows bottom-up, bytes blue, green, red, unused.
RgbPicture DecodeBmp(const std::vector<uint8_t>& file) {
    // Reads a little-endian number by starting at its highest byte: 80 07 00 00 in hexadecimal
    // becomes 7 * 256 + 128 = 1920. A position past the end throws from at() instead of reading
    // beyond the file.
    auto value = [&](size_t at, int bytes) {
        int32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v * 256 + file.at(at + static_cast<size_t>(i));
        return v;
    };
    // The two headers take 14 + 40 = 54 bytes, and the size is tested first so that the fixed
    // positions exist. Anything but 32 bits per pixel gives an empty picture, which then fails the
    // size checks of the tests.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || value(28, 2) != 32) return {};
    RgbPicture picture{value(18, 4), value(22, 4), {}};
    const auto dataStart = static_cast<size_t>(value(10, 4));
    // The top row is stored last, so reading begins there: for a height of 1080, the first row
    // read is file row 1079. Pixels of four bytes keep each row a multiple of four, so no padding
    // has to be skipped.
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x) {
            const auto at = dataStart + static_cast<size_t>(y * picture.width + x) * 4;
            picture.rgb.insert(picture.rgb.end(), {file.at(at + 2), file.at(at + 1), file.at(at)});
        }
    return picture;
}

// The comparison is case-sensitive and everything that is not .png or .bmp is taken as JPEG, which
// is how shot.JPEG reaches the right decoder.
RgbPicture DecodeFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (extension == ".png") return DecodePng(bytes);
    if (extension == ".bmp") return DecodeBmp(bytes);
    return DecodeJpeg(bytes);
}

RgbPicture RgbOf(const Bitmap32& picture) {
    return {picture.Width(), picture.Height(), RgbBytesOf(picture)};
}

double MeanDifference(const RgbPicture& a, const RgbPicture& b) {
    // Pictures of different sizes, or empty ones, get the largest difference a byte can have, so
    // they exceed every limit used in the tables.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}

// Whether some client holds the pointer grabbed: our own try at grabbing it is refused.
bool PointerGrabbedByAnother(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The reply tells the outcome, so this call waits for the server. A missing reply counts as
    // not grabbed, and callers that poll simply try again.
    auto* reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A successful try makes this probe the holder. It has to let go at once, or the command under
    // test could find the pointer taken when it starts its own pick.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    std::free(reply);
    xcb_disconnect(connection);
    return grabbed;
}

// Whether the process's main thread sleeps, as the command does while its delay runs.
bool MainThreadSleeps(int pid) {
    // The kernel names here the function in which the thread is blocked. If the process has gone
    // or the file cannot be read, the line stays empty and the answer is false.
    std::ifstream waitChannel("/proc/" + std::to_string(pid) + "/wchan");
    std::string channel;
    std::getline(waitChannel, channel);
    return channel == "hrtimer_nanosleep";
}

// The edges are written as start plus size, giving a client area of 301 by 203. ScreenCapture
// repeats these two numbers and must change along with them.
const Rect kPatternRect{140, 110, 140 + 301, 110 + 203};  // odd sizes catch row padding

class CommandLineCaptureTest : public testing::Test {
protected:
    // Members are built in this order: the pattern window needs the display name from desktop, and
    // it is the first to be destroyed.
    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;
    PrivateFolder output;
    PatternClient pattern{desktop.Display(), kPatternRect};

    std::vector<std::string> Environment(const std::string& display) const {
        return {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtime.Path()};
    }

    // Blocks until the command ends, for up to 30 seconds. Tests that must click or close a window
    // while the command runs start a ChildProcess instead.
    CommandResult Capture(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {ProgramPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunCommand(argv, 30s, Environment(desktop.Display()));
    }

    // What the display shows, as another program reads it.
    RgbPicture Screen() {
        // PNG24 makes the reference plain red, green and blue whatever the screen holds, so its
        // bytes compare directly with a shot. It is read at the time of the call, so the desktop
        // must look as it did when the shot was taken.
        const std::string path = output.Path() + "/reference.png";
        desktop.Run({"import", "-window", "root", "PNG24:" + path});
        RgbPicture screen = DecodePng(ReadBytes(path));
        fs::remove(path);
        return screen;
    }

    // Goes through subfolders too, so a leftover at any depth changes the set, while the order of
    // the directory listing does not matter.
    std::set<std::string> OutputEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(output.Path()))
            names.insert(entry.path().string());
        return names;
    }

    // The shot holds the pattern window's frame; its client area is the pattern itself.
    void ExpectShotOfPatternWindow(const fs::path& file) {
        const auto frame = desktop.FrameGeometry(pattern.Window());
        const auto client = desktop.WindowGeometry(pattern.Window());
        // This leaves only the helper, not the calling test, so callers use it as their last step.
        ASSERT_TRUE(frame && client);
        const RgbPicture shot = DecodeFile(file);
        ASSERT_EQ(std::make_pair(shot.width, shot.height),
                  std::make_pair(frame->Width(), frame->Height()));
        // Both rectangles are in root coordinates, while the shot starts at the frame's corner.
        // With a frame at Left 135 and a client at Left 140, the pattern would begin at column 5
        // of the shot.
        const Rect clientInShot{client->Left - frame->Left, client->Top - frame->Top,
                                client->Right - frame->Left, client->Bottom - frame->Top};
        EXPECT_TRUE(shot.Crop(clientInShot).rgb ==
                    RgbOf(MakePatternPicture(client->Width(), client->Height())).rgb);
        EXPECT_TRUE(shot.rgb == Screen().Crop(*frame).rgb) << "the frame as the display shows it";
    }
};

struct FormatCase {
    const char* name;
    const char* fileName;
    // The mean is taken per colour byte on the scale 0 to 255, and 0 also selects the exact
    // comparison with the screen.
    double largestMeanDifference;  // 0: lossless
};
void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }

// Taking the parameter through WithParamInterface lets this suite share the fixture with the plain
// TEST_F tests.
class ScreenCapture : public CommandLineCaptureTest,
                      public testing::WithParamInterface<FormatCase> {};

TEST_P(ScreenCapture, WritesTheScreenInTheFormatOfTheExtension) {
    const fs::path file = output.Path() + "/" + GetParam().fileName;
    const CommandResult result = Capture({"--capture", "screen", "--output", file});
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(result.output + result.errorOutput, "") << "a success prints nothing";

    const RgbPicture shot = DecodeFile(file);
    const RgbPicture screen = Screen();
    ASSERT_EQ(std::make_pair(shot.width, shot.height),
              std::make_pair(int64_t{1920}, int64_t{1080}));
    if (GetParam().largestMeanDifference == 0)
        EXPECT_TRUE(shot.rgb == screen.rgb);
    else
        EXPECT_LE(MeanDifference(shot, screen), GetParam().largestMeanDifference);
    // The pattern is where the window is, in the right channels.
    const RgbPicture patternPart = shot.Crop(*desktop.WindowGeometry(pattern.Window()));
    // The pattern covers 61103 of 2073600 pixels, about 3 percent, so swapped channels or a shift
    // there would hardly move the mean of the whole screen. Measured alone, they show.
    EXPECT_LE(MeanDifference(patternPart, RgbOf(MakePatternPicture(301, 203))),
              GetParam().largestMeanDifference);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ScreenCapture,
                         testing::Values(FormatCase{"Png", "shot.png", 0},
                                         FormatCase{"Bmp", "shot.bmp", 0},
                                         FormatCase{"Jpg", "shot.jpg", 16},
                                         FormatCase{"JpegUpperCase", "shot.JPEG", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineCaptureTest, ActiveCapturesTheWindowInFront) {
    desktop.Run({"xdotool", "windowactivate", "--sync", std::to_string(pattern.Window())});
    // The command captures whichever window is active when it looks, so the pattern must be
    // confirmed in front before it starts.
    ASSERT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == pattern.Window(); }, 5s));
    const fs::path file = output.Path() + "/front.png";
    const CommandResult result = Capture({"--capture", "active", "--output", file});
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(result.output + result.errorOutput, "");
    ExpectShotOfPatternWindow(file);
}

TEST_F(CommandLineCaptureTest, WindowCapturesTheWindowClickedOn) {
    const fs::path file = output.Path() + "/picked.png";
    ChildProcess::Options options;
    options.environment = Environment(desktop.Display());
    ChildProcess command({ProgramPath(), "--capture", "window", "--output", file}, options);
    // A click sent before the grab would go to the pattern window as ordinary input and the pick
    // would go on waiting.
    ASSERT_TRUE(WaitUntil([&] { return PointerGrabbedByAnother(desktop.Display()); }, 10s))
        << "the pick grabs the pointer";
    desktop.Click(kPatternRect.Left + 150, kPatternRect.Top + 100);
    ASSERT_EQ(command.Wait(10s), 0);
    ExpectShotOfPatternWindow(file);
}

TEST_F(CommandLineCaptureTest, ARightClickCancelsTheWindowPickAndWritesNothing) {
    const fs::path file = output.Path() + "/picked.png";
    ChildProcess::Options options;
    options.environment = Environment(desktop.Display());
    options.stderrPath = output.Path() + "/errors.txt";
    ChildProcess command({ProgramPath(), "--capture", "window", "--output", file}, options);
    ASSERT_TRUE(WaitUntil([&] { return PointerGrabbedByAnother(desktop.Display()); }, 10s));
    // The same point as in the successful pick, so the button, 3 for the right one, is the sole
    // difference.
    desktop.Click(kPatternRect.Left + 150, kPatternRect.Top + 100, 3);
    EXPECT_EQ(command.Wait(10s), 1);
    EXPECT_FALSE(fs::exists(file));
    const std::vector<uint8_t> errors = ReadBytes(options.stderrPath);
    EXPECT_NE(std::string(errors.begin(), errors.end()).find("cancelled"), std::string::npos);
}

TEST_F(CommandLineCaptureTest, TheDelayPassesBeforeTheShot) {
    // Started now, the shot is taken after the pattern window has gone.
    const fs::path file = output.Path() + "/later.png";
    ChildProcess::Options options;
    options.environment = Environment(desktop.Display());
    // The command has to be running before the window is stopped, and the window must vanish
    // within the 1500 ms. A shot taken without the delay would still contain the pattern and
    // differ from the reference.
    ChildProcess command(
        {ProgramPath(), "--capture", "screen", "--delay", "1500", "--output", file}, options);
    pattern.Process().Stop();
    ASSERT_TRUE(WaitUntil([&] { return !desktop.WindowViewable(pattern.Window()); }, 5s));
    ASSERT_EQ(command.Wait(10s), 0);
    const RgbPicture shot = DecodeFile(file);
    EXPECT_TRUE(shot.rgb == Screen().rgb) << "the screen without the window";
}

TEST_F(CommandLineCaptureTest, ARunningInstanceIsLeftAlone) {
    // Sharing the runtime folder with the later Capture call is what gives the command a running
    // instance to meet. With separate folders the test would prove nothing.
    ChildProcess program = StartProgram(desktop.Display(), runtime.Path());
    const auto window = desktop.WaitForWindowByClass("TfrmPMDMain", 10s);
    ASSERT_TRUE(window);
    desktop.Key("Escape");  // hidden to the tray: a hand-over would show it again
    ASSERT_TRUE(WaitUntil([&] { return !desktop.WindowViewable(*window); }, 5s));

    const fs::path file = output.Path() + "/shot.png";
    const CommandResult result = Capture({"--capture", "screen", "--output", file});
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(desktop.WindowViewable(*window)) << "no show message was sent";
    EXPECT_TRUE(program.Running());
}

struct FailureCase {
    const char* name;
    std::string outputName;  // under the output folder
    std::string display;  // "" the test's own, "unset" none at all, ".N" the test's own, screen N
    std::string messageMentions;
    int exitCode;
};
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class CaptureFailure : public CommandLineCaptureTest,
                       public testing::WithParamInterface<FailureCase> {};

TEST_P(CaptureFailure, SaysWhyEndsWithANonZeroCodeAndLeavesNoFile) {
    const FailureCase& row = GetParam();
    // Every row gets both obstacles, a folder with a picture's name and a plain file used as a
    // folder. They are made before the listing is taken, so they do not count as something left
    // behind.
    fs::create_directory(output.Path() + "/folder.png");
    std::ofstream(output.Path() + "/file.txt") << "x";
    const std::set<std::string> before = OutputEntries();

    // The word "unset" is turned into an empty DISPLAY value, and ".5" is appended to the test's
    // display, so that :99 would become :99.5: a server that answers but lacks that screen.
    std::vector<std::string> environment =
        Environment(row.display.empty()            ? desktop.Display()
                    : row.display == "unset"       ? ""
                    : row.display.starts_with('.') ? desktop.Display() + row.display
                                                   : row.display);
    const std::string file = output.Path() + "/" + row.outputName;
    const CommandResult result =
        RunCommand({ProgramPath(), "--capture", "screen", "--output", file}, 30s, environment);
    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.errorOutput.starts_with("pelimond-screenshot: ")) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(row.messageMentions), std::string::npos)
        << result.errorOutput;
    EXPECT_EQ(OutputEntries(), before) << "nothing is left behind";
}

// Code 2 marks a command line refused for its content, here the extension. Code 1 marks a valid
// request that failed while being carried out.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CaptureFailure,
    testing::Values(FailureCase{"MissingFolder", "missing/shot.png", "",
                                "No such file or directory", 1},
                    FailureCase{"FolderInTheWay", "folder.png", "", "folder.png", 1},
                    FailureCase{"FileAsFolder", "file.txt/shot.png", "", "Not a directory", 1},
                    FailureCase{"UnknownExtension", "shot.gif", "", ".png, .jpg, .jpeg or .bmp", 2},
                    FailureCase{"NoDisplayServer", "shot.png", ":4095",
                                "cannot open the X display \":4095\"", 1},
                    FailureCase{"DisplayUnset", "shot.png", "unset", "DISPLAY is not set", 1},
                    FailureCase{"AbsentScreen", "shot.png", ".5", "\" has no screen 5", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayGoneCase {
    const char* name;
    // Appended after the program path and --output, so a row lists just what sets its capture
    // apart.
    std::vector<std::string> arguments;
    // The command waits where the display is to go away.
    std::function<bool(const std::string& display, int pid)> waiting;
};
void PrintTo(const DisplayGoneCase& row, std::ostream* out) { *out << row.name; }

class DisplayGone : public testing::TestWithParam<DisplayGoneCase> {
protected:
    PrivateFolder runtime;
    PrivateFolder output;
};

TEST_P(DisplayGone, SaysSoAndEndsWithCodeOne) {
    // The X server is killed below, so this test starts one of its own and leaves the shared
    // session to the others.
    XSession::Options bare;
    bare.windowManager = WindowManagerKind::None;
    bare.trayHost = false;
    XSession session(bare);
    const std::string file = output.Path() + "/shot.png";
    ChildProcess::Options options;
    options.environment = {session.DisplayVariable(), "XDG_RUNTIME_DIR=" + runtime.Path()};
    options.stderrPath = output.Path() + "/errors.txt";
    std::vector<std::string> argv = {ProgramPath(), "--output", file};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ChildProcess command(argv, options);
    // Killing the server sooner would make the command fail to open the display, which gives
    // another message than losing it midway.
    ASSERT_TRUE(
        WaitUntil([&] { return GetParam().waiting(session.Display(), command.Pid()); }, 10s));

    session.KillXServer();
    EXPECT_EQ(command.Wait(10s), 1);
    const std::vector<uint8_t> errors = ReadBytes(options.stderrPath);
    // Compared whole, so an additional line from an X library or a second report of the same loss
    // fails the test.
    EXPECT_EQ(std::string(errors.begin(), errors.end()),
              "pelimond-screenshot: the X display went away\n");
    EXPECT_FALSE(fs::exists(file));
}

// Each row recognises its waiting state differently: the pick by the pointer it holds, the delay
// by the sleeping main thread. The 3000 ms leave time to notice the sleep and kill the server
// before the shot is due.
INSTANTIATE_TEST_SUITE_P(CommandLine, DisplayGone,
                         testing::Values(DisplayGoneCase{"DuringTheWindowPick",
                                                         {"--capture", "window"},
                                                         [](const std::string& display, int) {
                                                             return PointerGrabbedByAnother(
                                                                 display);
                                                         }},
                                         DisplayGoneCase{"DuringTheDelay",
                                                         {"--capture", "screen", "--delay", "3000"},
                                                         [](const std::string&, int pid) {
                                                             return MainThreadSleeps(pid);
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InformationCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string printed;
};
void PrintTo(const InformationCase& row, std::ostream* out) { *out << row.name; }

class InformationOptions : public CommandLineCaptureTest,
                           public testing::WithParamInterface<InformationCase> {};

TEST_P(InformationOptions, PrintToStandardOutputAndEndWithZero) {
    const CommandResult result = Capture(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_NE(result.output.find(GetParam().printed), std::string::npos) << result.output;
    // The command has already ended, so one look without waiting is enough. It was given a working
    // display, so a window could have opened.
    EXPECT_FALSE(desktop.WaitForWindowByClass("TfrmPMDMain", 0ms)) << "no main window";
}

// PMDS_VERSION is a string literal joined to the text before it at compile time, so the expected
// version follows the build.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, InformationOptions,
    testing::Values(InformationCase{"Help", {"--help"}, "--capture screen|window|active"},
                    InformationCase{"Version", {"--version"}, "pelimond-screenshot " PMDS_VERSION}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
