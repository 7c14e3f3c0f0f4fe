#include "app/DirectCapture.h"

#include "app/CaptureCommandOutput.h"
#include "core/UsableCpus.h"
#include "output/PictureWriters.h"
#include "output/RowArrival.h"
#include "platform/DirectDesktop.h"
#include "platform/ScreenShot.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using Kind = CommandLine::CaptureKind;

// The screen is read in this many bands, so that the compression of the first can start
// while the display still sends the others.
constexpr int kGrabBands = 8;

// Reading the screen beside the encoder costs a copy of every row. With two CPUs that
// costs more than the overlap saves (4 % slower for a 4K screen); with more it pays (7 %
// faster on fifteen).
constexpr unsigned kMostCpusToGrabBeforeEncoding = 2;

bool GrabsBesideTheEncoder(const CommandLine& line) {
    return line.capture == Kind::Screen && line.format == CommandLine::FileFormat::Png &&
           UsableCpus() > kMostCpusToGrabBeforeEncoding;
}

// The window in front when the delay ends; the whole desktop when there is none.
Bitmap32 ShotOfActiveWindow(DirectDesktop& desktop) {
    const WindowSystem& windows = desktop.Windows();
    const WindowHandle front = windows.ForegroundWindow();
    return PictureOf(
        ShotOfWindow(desktop.Screen(), windows, front ? front : windows.DesktopWindow()));
}

Bitmap32 TakeShot(DirectDesktop& desktop, const CommandLine& line) {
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

void WriteShot(DirectDesktop& desktop, const CommandLine& line) {
    const Bitmap32 picture = TakeShot(desktop, line);
    // A shot of a display that has gone holds nothing.
    if (const auto loss = desktop.Loss()) throw CommandFailure(*loss);
    WritePicture(picture, line);
}

// Copies the area into the picture band by band from the top, announcing every band but
// the last as it is in place.
void GrabInBands(ScreenSource& screen, const Rect& area, Bitmap32& picture, RowArrival& arrival) {
    const int height = picture.Height();
    const int bandHeight = (height + kGrabBands - 1) / kGrabBands;
    Bitmap32 band;
    for (int top = 0; top < height; top += bandHeight) {
        const int rows = std::min(bandHeight, height - top);
        band.SetSizeForOverwrite(picture.Width(), rows);
        screen.Grab(Rect{area.Left, area.Top + top, area.Right, area.Top + top + rows}, band);
        std::copy_n(band.Bits(), band.ByteCount() / sizeof(Color32), picture.Row(top));
        if (top + rows < height) arrival.Arrived(top + rows);
    }
}

// The whole screen to a PNG file, whose first rows are compressed while the display still
// sends the later ones. The file is put in place only once every row has come from a
// display that is still there.
void WriteScreenAsPngWhileGrabbing(DirectDesktop& desktop, const CommandLine& line) {
    const Rect area = desktop.Windows().DesktopRect();
    Bitmap32 picture;
    picture.SetSizeForOverwrite(area.Width(), area.Height());
    RowArrival arrival;
    std::exception_ptr grabFailure;
    std::thread grabber([&] {
        try {
            GrabInBands(desktop.Screen(), area, picture, arrival);
            if (desktop.Loss())
                arrival.Abandon();
            else
                arrival.Arrived(picture.Height());
        } catch (...) {
            grabFailure = std::current_exception();
            arrival.Abandon();
        }
    });
    try {
        SaveAsPngWhileRowsArrive(picture, line.outputPath, arrival);
    } catch (...) {
        grabber.join();
        if (grabFailure) std::rethrow_exception(grabFailure);
        throw;
    }
    grabber.join();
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
        desktop->Screen().Settle(line.delay);
        if (GrabsBesideTheEncoder(line))
            WriteScreenAsPngWhileGrabbing(*desktop, line);
        else
            WriteShot(*desktop, line);
    } catch (const std::exception& error) {
        const auto loss = desktop->Loss();
        return ReportFailure(loss ? loss->c_str() : error.what());
    }
    EndProcess(0);
}
