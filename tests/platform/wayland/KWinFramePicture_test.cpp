/*
 * Checks how a window's picture is put together when the monitors cover only part of its frame.
 * ShownPart cuts the frame to the desktop, the test paints a bitmap of that size, and FramePicture
 * places it in a picture as large as the whole frame, with black for the rest.
 */
#include "platform/wayland/KWinFramePicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Right and bottom lie outside the rectangle, so the last desktop pixel is 99, 79.
constexpr Rect kDesktop{0, 0, 100, 80};
constexpr Color32 kBlack = MakeColor32(0, 0, 0);

struct FrameRow {
    std::string name;
    Rect frame;
    Rect shown;  // what the monitors cover of it
};

void PrintTo(const FrameRow& row, std::ostream* out) { *out << row.name; }

class FramePictureTest : public testing::TestWithParam<FrameRow> {};

// Each shown pixel carries its desktop coordinates, so a shifted row or column shows.
Color32 ColorAt(int x, int y) { return MakeColor32(uint8_t(x), uint8_t(y), 77); }

TEST_P(FramePictureTest, ShownPixelsLandAtTheirPlaceAndTheRestIsBlack) {
    const FrameRow& row = GetParam();
    const Rect shown = ShownPart(row.frame, kDesktop);
    ASSERT_EQ(shown, row.shown);
    Bitmap32 part(shown.Width(), shown.Height());
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            part.Pixel(x, y) = ColorAt(shown.Left + x, shown.Top + y);

    const Bitmap32 picture = FramePicture(row.frame, shown, part);
    ASSERT_EQ(picture.Width(), row.frame.Width());
    ASSERT_EQ(picture.Height(), row.frame.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Picture coordinates count from the frame's corner. For a frame at -5, -3 the
            // picture's pixel 5, 3 is the desktop's 0, 0.
            const int dx = row.frame.Left + x, dy = row.frame.Top + y;
            const bool inside =
                dx >= shown.Left && dx < shown.Right && dy >= shown.Top && dy < shown.Bottom;
            ASSERT_EQ(picture.Pixel(x, y), inside ? ColorAt(dx, dy) : kBlack)
                << "at " << x << "," << y;
        }
}

// A frame wholly outside gives an empty part at its own corner, {200, 10, 200, 10}. Its bitmap is
// 0 x 0, and the picture is still 30 x 30, all black.
INSTANTIATE_TEST_SUITE_P(
    Frames, FramePictureTest,
    testing::Values(FrameRow{"Inside", {10, 20, 40, 30}, {10, 20, 40, 30}},
                    FrameRow{"OverTheTopLeftCorner", {-5, -3, 10, 7}, {0, 0, 10, 7}},
                    FrameRow{"OverTheBottomRightCorner", {90, 75, 110, 90}, {90, 75, 100, 80}},
                    FrameRow{"WiderThanTheDesktop", {-10, 5, 120, 9}, {0, 5, 100, 9}},
                    FrameRow{"WhollyOutside", {200, 10, 230, 40}, {200, 10, 200, 10}}));

}  // namespace
