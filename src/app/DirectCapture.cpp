#include "app/DirectCapture.h"

#include "app/CaptureCommandOutput.h"
#include "platform/DirectDesktop.h"
#include "platform/ScreenShot.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

using Kind = CommandLine::CaptureKind;

// The window in front when the delay ends; the whole desktop when there is none.
Bitmap32 ShotOfActiveWindow(DirectDesktop& desktop) {
    const WindowSystem& windows = desktop.Windows();
    const WindowHandle front = windows.ForegroundWindow();
    return PictureOf(
        ShotOfWindow(desktop.Screen(), windows, front ? front : windows.DesktopWindow()));
}

Bitmap32 TakeShot(DirectDesktop& desktop, const CommandLine& line) {
    desktop.Screen().Settle(line.delay);
    switch (line.capture) {
        case Kind::Screen:
            return ScreenShot(desktop.Screen(), desktop.Windows());
        case Kind::Active:
            return ShotOfActiveWindow(desktop);
        case Kind::Window:
            break;
    }
    throw std::logic_error("a window pick needs the toolkit");
}

}  // namespace

std::optional<int> RunDirectCapture(const CommandLine& line) {
    std::unique_ptr<DirectDesktop> desktop;
    try {
        desktop = ConnectDirectDesktop();
    } catch (const std::exception& problem) {
        return ReportFailure(problem.what());
    }
    if (!desktop) return std::nullopt;
    // Once the desktop is gone, what failed on the way says less than that it is gone.
    try {
        const Bitmap32 picture = TakeShot(*desktop, line);
        // A shot of a display that has gone holds nothing.
        if (const auto loss = desktop->Loss()) return ReportFailure(loss->c_str());
        WritePicture(picture, line);
    } catch (const std::exception& error) {
        const auto loss = desktop->Loss();
        return ReportFailure(loss ? loss->c_str() : error.what());
    }
    EndProcess(0);
}
