/*
 * Checks that a shot copies the right part of the screen into a picture, for the whole desktop or
 * for one window. The fixture pairs a fake screen holding a pattern with a fake desktop of the
 * same rectangle, and the source records each area it is asked for. Those records show that empty
 * and oversized areas are settled before the screen is read.
 */
#include "platform/ScreenShot.h"

#include "TestPictures.h"
#include "platform/FakeDesktop.h"
#include "platform/FakeScreenSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr Color32 kBlack = MakeColor32(0, 0, 0);

// A 7 x 5 screen whose left edge is at -3, as with a monitor left of the primary one.
class ScreenShotTest : public testing::Test {
protected:
    ScreenShotTest() {
        // Right and bottom are exclusive, so this is 4 - (-3) = 7 wide and 4 - (-1) = 5 high,
        // which the pattern's size has to match.
        source.screenRect = Rect{-3, -1, 4, 4};
        source.screen = MakePatternPicture(7, 5);
        desktop.desktopRect = source.screenRect;
    }

    // The screen's pixel at a root coordinate.
    Color32 ScreenAt(int x, int y) const {
        // Root (-3, -1) is pixel (0, 0) of the screen picture, and root (2, 3) is pixel (5, 4).
        return source.screen.Pixel(x - source.screenRect.Left, y - source.screenRect.Top);
    }

    FakeScreenSource source;
    FakeDesktop desktop;
};

TEST_F(ScreenShotTest, ScreenShotCoversTheWholeDesktopFromItsNegativeCorner) {
    ScreenShot shot(source, desktop);
    EXPECT_EQ(shot.Area(), desktop.desktopRect);
    EXPECT_EQ(shot.Window(), 0u);
    ASSERT_EQ(shot.Width(), 7);
    ASSERT_EQ(shot.Height(), 5);
    // The cast to the base class compares the shot purely as a picture.
    EXPECT_EQ(static_cast<const Bitmap32&>(shot), source.screen);
    EXPECT_EQ(source.grabbedAreas, std::vector<Rect>{desktop.desktopRect});
}

TEST_F(ScreenShotTest, WindowShotTakesTheOuterRectangle) {
    desktop.AddWindow(42, Rect{-1, 0, 2, 3}, "framed");
    ScreenShot shot(source, desktop, 42);
    EXPECT_EQ(shot.Area(), (Rect{-1, 0, 2, 3}));
    EXPECT_EQ(shot.Window(), 42u);
    ASSERT_EQ(shot.Width(), 3);
    ASSERT_EQ(shot.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shot.Pixel(x, y), ScreenAt(x - 1, y)) << x << "," << y;
}

TEST_F(ScreenShotTest, WindowPartlyOffTheScreenKeepsItsSizeWithBlackOutside) {
    // The window is 4 x 3, but the screen ends before x 4 and y 4. Only root (2, 3) and (3, 3) lie
    // on it, so just the first two pixels of the top row hold screen content.
    desktop.AddWindow(7, Rect{2, 3, 6, 6}, "off the corner");
    ScreenShot shot(source, desktop, 7);
    ASSERT_EQ(shot.Width(), 4);
    ASSERT_EQ(shot.Height(), 3);
    EXPECT_EQ(shot.Pixel(0, 0), ScreenAt(2, 3));
    EXPECT_EQ(shot.Pixel(1, 0), ScreenAt(3, 3));
    EXPECT_EQ(shot.Pixel(2, 0), kBlack);
    EXPECT_EQ(shot.Pixel(0, 1), kBlack);
    EXPECT_EQ(shot.Pixel(3, 2), kBlack);
}

TEST_F(ScreenShotTest, EveryPixelIsOpaque) {
    // The source has alpha 0 throughout, so the 255 expected below must come from the shot itself.
    source.screen.Fill(MakeColor32(10, 20, 30, 0));
    ScreenShot shot(source, desktop);
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) ASSERT_EQ(AlphaOf(shot.Pixel(x, y)), 255);
}

TEST_F(ScreenShotTest, ZeroSizedAreasGiveEmptyPicturesWithoutReadingTheScreen) {
    desktop.AddWindow(11, Rect{0, 0, 0, 3}, "no width");
    desktop.AddWindow(12, Rect{0, 0, 3, 0}, "no height");
    // Window 99 was never added and behaves like an empty area instead of failing.
    for (WindowHandle window : {11u, 12u, 99u /* gone */}) {
        ScreenShot shot(source, desktop, window);
        EXPECT_TRUE(shot.Empty()) << window;
    }
    EXPECT_TRUE(source.grabbedAreas.empty());
}

TEST_F(ScreenShotTest, AreaTooLargeToHoldIsAClearError) {
    // The width of this rectangle is 2^32 - 1, which overflows a 32-bit int. In the second one the
    // sides fit, but their product of 40,000,000,000 pixels does not, so both sums need a wider
    // type.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    desktop.AddWindow(11, Rect{kMin, kMin, kMax, kMax}, "the whole plane");
    desktop.AddWindow(12, Rect{0, 0, 200000, 200000}, "forty gigapixels");
    for (WindowHandle window : {11u, 12u})
        EXPECT_THROW(ScreenShot(source, desktop, window), PictureTooLarge) << window;
    EXPECT_TRUE(source.grabbedAreas.empty());
}

}  // namespace
