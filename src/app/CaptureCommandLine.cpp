#include "app/CaptureCommandLine.h"

#include "app/CaptureCommandOutput.h"
#include "capture/WindowPicker.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QEventLoop>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using Kind = CommandLine::CaptureKind;

// How long the other programs get to repaint once the pick's hint has gone and the
// picked window is raised, as for the Window command.
constexpr std::chrono::milliseconds kSettleTime = 500ms;

// Once the desktop is gone, what failed on the way says less than that it is gone; said
// once, though both the failure and the toolkit's notes may come to tell.
bool ReportedDesktopLoss() {
    static bool reported = false;
    if (reported) return true;
    const std::optional<std::string> loss = DesktopLoss();
    if (!loss) return false;
    ReportFailure(loss->c_str());
    reported = true;
    return true;
}

// Makes the request and waits for its answer, which the back end may give later.
Bitmap32 Await(const std::function<void(CaptureDone)>& request) {
    std::optional<CaptureResult> result;
    QEventLoop loop;
    request([&](CaptureResult answer) {
        result = std::move(answer);
        loop.quit();
    });
    if (!result) loop.exec();
    if (!result) throw CommandFailure("the capture was interrupted");
    return PictureOf(std::move(*result));
}

Bitmap32 ShotOfWindow(CaptureBackend& capture, const WindowTarget& window) {
    return Await([&](CaptureDone done) { capture.CaptureWindow(window, std::move(done)); });
}

Bitmap32 ShotOfScreen(CaptureBackend& capture, std::chrono::milliseconds delay) {
    capture.Settle(delay);
    return Await([&](CaptureDone done) { capture.CaptureDesktop(std::move(done)); });
}

// The window in front when the delay ends; the whole desktop when there is none.
Bitmap32 ShotOfActiveWindow(CaptureBackend& capture, std::chrono::milliseconds delay) {
    capture.Settle(delay);
    const WindowTarget window = capture.WindowInFront();
    return ShotOfWindow(capture, window.Empty() ? capture.DesktopTarget() : window);
}

// The pick of the Window command, with the picker's hint and no main window, so no
// hotkey is registered and no tray icon appears.
Bitmap32 ShotOfPickedWindow(Platform& platform, std::chrono::milliseconds delay) {
    WindowPicker picker(platform);
    const PickOutcome pick = picker.Pick();
    if (!pick.failure.empty()) throw CommandFailure(pick.failure);
    if (pick.Cancelled()) throw CommandFailure("the window pick was cancelled");
    platform.capture->ActivateWindow(pick.window);
    platform.capture->Settle(kSettleTime + delay);
    return ShotOfWindow(*platform.capture, pick.window);
}

Bitmap32 TakeShot(Platform& platform, const CommandLine& line) {
    switch (line.capture) {
        case Kind::Screen:
            return ShotOfScreen(*platform.capture, line.delay);
        case Kind::Active:
            return ShotOfActiveWindow(*platform.capture, line.delay);
        case Kind::Window:
            return ShotOfPickedWindow(platform, line.delay);
    }
    throw std::logic_error("unknown capture kind");
}

// Qt's own notes would break the silence of a successful run; only its errors pass.
// Qt ends the process when its connection to the display breaks, right after a note.
void PassOnlyQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (ReportedDesktopLoss()) return;
    if (type == QtCriticalMsg || type == QtFatalMsg) ReportFailure(qPrintable(message));
}

// Only the window pick shows a widget, its hint.
std::unique_ptr<QGuiApplication> MakeApplication(const CommandLine& line, int& qtArgc,
                                                 char** qtArgv) {
    if (line.capture == Kind::Window) return std::make_unique<QApplication>(qtArgc, qtArgv);
    return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

}  // namespace

int RunCaptureCommand(const CommandLine& line, char* programPath) {
    if (const auto problem = PreparePlatform()) return ReportFailure(problem->c_str());
    qInstallMessageHandler(PassOnlyQtErrors);
    int qtArgc = 1;  // the options are ours, not Qt's
    char* qtArgv[] = {programPath, nullptr};
    const auto application = MakeApplication(line, qtArgc, qtArgv);
    try {
        auto platform = MakePlatform();
        const Bitmap32 picture = TakeShot(*platform, line);
        // A shot of a display that has gone holds nothing.
        if (ReportedDesktopLoss()) return 1;
        WritePicture(picture, line);
    } catch (const std::exception& error) {
        return ReportedDesktopLoss() ? 1 : ReportFailure(error.what());
    }
    EndProcess(0);
}
