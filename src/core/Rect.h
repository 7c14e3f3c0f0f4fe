#pragma once

#include <cstdint>

// Rectangles and points in pixels. Right and Bottom are exclusive.
struct Point {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int64_t Width() const { return int64_t{Right} - Left; }
    int64_t Height() const { return int64_t{Bottom} - Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// True when the rectangle covers at least one pixel in either orientation: Right differs
// from Left and Bottom from Top. Holds for normalised and unnormalised rectangles alike.
constexpr bool HasArea(const Rect& r) { return r.Right != r.Left && r.Bottom != r.Top; }

// The same rectangle with Left <= Right and Top <= Bottom.
constexpr Rect Normalised(const Rect& r) {
    return {r.Left < r.Right ? r.Left : r.Right, r.Top < r.Bottom ? r.Top : r.Bottom,
            r.Left < r.Right ? r.Right : r.Left, r.Top < r.Bottom ? r.Bottom : r.Top};
}
