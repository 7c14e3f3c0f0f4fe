#pragma once

#include "platform/ScreenSource.h"

#include <functional>
#include <vector>

// A screen held in memory, for tests without an X server: `screen` covers
// `screenRect`; every call is recorded.
class FakeScreenSource : public ScreenSource {
public:
    Rect screenRect{0, 0, 1920, 1080};
    Bitmap32 screen;
    std::vector<Rect> grabbedAreas;
    std::vector<std::chrono::milliseconds> settleTimes;
    // Runs at the start of every grab, to look at the program's state at that moment.
    std::function<void()> onGrab;
    std::function<void()> onSettle;

    void Grab(const Rect& area, Bitmap32& picture) override {
        grabbedAreas.push_back(area);
        if (onGrab) onGrab();
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                picture.Pixel(x, y) = ScreenPixel(area.Left + x, area.Top + y);
    }
    void Settle(std::chrono::milliseconds time) override {
        settleTimes.push_back(time);
        if (onSettle) onSettle();
    }

private:
    Color32 ScreenPixel(int64_t x, int64_t y) const {
        const int64_t sx = x - screenRect.Left, sy = y - screenRect.Top;
        const bool inside = x < screenRect.Right && y < screenRect.Bottom && sx >= 0 && sy >= 0 &&
                            sx < screen.Width() && sy < screen.Height();
        if (!inside) return MakeColor32(0, 0, 0);
        return screen.Pixel(static_cast<int>(sx), static_cast<int>(sy)) | 0xFF000000u;
    }
};
