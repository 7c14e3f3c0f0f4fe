#pragma once

// What the capture tests share: waits that pump Qt's events, and pictures to compare.
#include "../capture/MarkerPicture.h"
#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "TestConnection.h"
#include "core/Bitmap32.h"

#include <QCoreApplication>

#include <chrono>

namespace capture_test {

using namespace std::chrono_literals;

// Polls the condition while Qt handles its events, as the program's loop would.
inline bool PumpUntil(const auto& condition, std::chrono::milliseconds timeout = 10s) {
    return WaitUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return condition();
        },
        timeout, 10ms);
}

// Handles Qt's events for the given time.
inline void PumpFor(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

inline Bitmap32 CopyOf(const Bitmap32& picture, const Rect& area) {
    Bitmap32 part(area.Width(), area.Height());
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            part.Pixel(x, y) = picture.Pixel(area.Left + x, area.Top + y);
    return part;
}

}  // namespace capture_test
