#include "app/CaptureCommandLine.h"

#include "app/MainFormUnit.h"
#include "capture/ScreenShot.h"
#include "output/PictureWriters.h"
#include "platform/Platform.h"
#include "platform/X11Display.h"

#include <QApplication>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using Kind = CommandLine::CaptureKind;

// How long the other programs get to repaint once the pick's hint has gone and the
// picked window is raised, as for the Window command.
constexpr std::chrono::milliseconds kSettleTime = 500ms;

class CommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int Report(const char* message) {
    std::fprintf(stderr, "pelimond-screenshot: %s\n", message);
    return 1;
}

Bitmap32 ShotOfWindow(Platform& platform, WindowId window) {
    if (!platform.desktop->WindowExists(window))
        throw CommandFailure("the window has gone before it could be captured");
    return TScreenShot(*platform.screen, *platform.desktop, window);
}

Bitmap32 ShotOfScreen(Platform& platform, std::chrono::milliseconds delay) {
    platform.screen->Settle(delay);
    return TScreenShot(*platform.screen, *platform.desktop);
}

// The window in front when the delay ends; the whole desktop when there is none.
Bitmap32 ShotOfActiveWindow(Platform& platform, std::chrono::milliseconds delay) {
    platform.screen->Settle(delay);
    const WindowId window = platform.desktop->ForegroundWindow();
    return ShotOfWindow(platform, window ? window : platform.desktop->DesktopWindow());
}

// The pick of the Window command. The main window holds the pick's state; it is made for
// that and never shown, so no hotkey is registered and no tray icon appears.
Bitmap32 ShotOfPickedWindow(Platform& platform, std::chrono::milliseconds delay) {
    TfrmPMDMain form(platform);
    const WindowId window = form.PickWindow();
    if (window == 0) throw CommandFailure("the window pick was cancelled");
    platform.desktop->ActivateWindow(window);
    platform.screen->Settle(kSettleTime + delay);
    return ShotOfWindow(platform, window);
}

Bitmap32 TakeShot(Platform& platform, const CommandLine& line) {
    switch (line.capture) {
        case Kind::Screen:
            return ShotOfScreen(platform, line.delay);
        case Kind::Active:
            return ShotOfActiveWindow(platform, line.delay);
        case Kind::Window:
            return ShotOfPickedWindow(platform, line.delay);
    }
    throw std::logic_error("unknown capture kind");
}

void WritePicture(const Bitmap32& picture, const CommandLine& line) {
    switch (line.format) {
        case CommandLine::FileFormat::Png:
            return SaveAsPng(picture, line.outputPath);
        case CommandLine::FileFormat::Jpeg:
            return SaveAsJpeg(picture, line.outputPath);
        case CommandLine::FileFormat::Bmp:
            return SaveAsBmp(picture, line.outputPath);
    }
}

// Qt's own notes would break the silence of a successful run; only its errors pass.
void PassOnlyQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pelimond-screenshot: %s\n", qPrintable(message));
}

}  // namespace

int RunCaptureCommand(const CommandLine& line, char* programPath) {
    if (const auto problem = X11DisplayProblem()) return Report(problem->c_str());
    qInstallMessageHandler(PassOnlyQtErrors);
    qputenv("QT_QPA_PLATFORM", "xcb");  // the capture speaks X11 only
    int qtArgc = 1;                     // the options are ours, not Qt's
    char* qtArgv[] = {programPath, nullptr};
    QApplication application(qtArgc, qtArgv);
    try {
        auto platform = MakeX11Platform();
        WritePicture(TakeShot(*platform, line), line);
        return 0;
    } catch (const std::exception& error) {
        return Report(error.what());
    }
}
