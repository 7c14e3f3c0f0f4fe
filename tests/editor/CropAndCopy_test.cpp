/*
 * Checks cutting a rectangle out of a generated pattern picture. The table-driven test recomputes
 * each output pixel from the source by its offset, while the plain tests pin one literal size, the
 * refusal of huge regions and the fallback to the whole picture.
 */
#include "editor/CropAndCopy.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr Color32 kOutside = MakeColor32(0, 0, 0);

struct RegionCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    int pictureWidth;
    int pictureHeight;
    Rect region;
};

const RegionCase kRegionCases[] = {
    {"SelectionFromADrag", 1000, 800, {129, 6, 389, 201}},
    {"OnePixel", 1000, 800, {999, 799, 1000, 800}},
    {"WholePicture", 37, 23, {0, 0, 37, 23}},
    {"ReachingBeyondEverySide", 7, 5, {-3, -2, 10, 9}},
    {"EntirelyOutside", 7, 5, {20, -9, 24, -6}},
    {"Unnormalised", 40, 30, {30, 25, 10, 5}},
};

class ExtractRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(ExtractRegionTest, CopiesThePicturesPixelsAndBlackOutsideIt) {
    const RegionCase& c = GetParam();
    const Bitmap32 picture = MakePatternPicture(c.pictureWidth, c.pictureHeight);
    const Rect r = Normalised(c.region);
    const Bitmap32 out = ExtractRegion(picture, c.region);
    // Checked before the loops, which would compare nothing if the result came back empty.
    ASSERT_EQ(out.Width(), r.Width());
    ASSERT_EQ(out.Height(), r.Height());
    for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x) {
            const int px = r.Left + x;
            const int py = r.Top + y;
            const bool inside = px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height();
            ASSERT_EQ(out.Pixel(x, y), inside ? picture.Pixel(px, py) : kOutside) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CropAndCopy, ExtractRegionTest, testing::ValuesIn(kRegionCases),
                         [](const auto& info) { return info.param.name; });

TEST(CropAndCopy, SelectionFromADragIs260x195) {
    const Bitmap32 out = ExtractRegion(MakePatternPicture(1000, 800), {129, 6, 389, 201});
    EXPECT_EQ(out.Width(), 260);
    EXPECT_EQ(out.Height(), 195);
}

TEST(CropAndCopy, RegionTooLargeToHoldIsRefused) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const Bitmap32 picture = MakePatternPicture(4, 4);
    // Each side is 4294967295 long, more than an int32_t holds.
    EXPECT_THROW(ExtractRegion(picture, {kMin, kMin, kMax, kMax}), PictureTooLarge);
    // Here each side fits an int32_t, but the 40,000,000,000 pixels are beyond 32 bits.
    EXPECT_THROW(ExtractRegion(picture, {0, 0, 200000, 200000}), PictureTooLarge);
}

TEST(CropAndCopy, CopyWithoutASelectionTakesTheWholePicture) {
    const Bitmap32 picture = MakePatternPicture(50, 40);
    EXPECT_EQ(PictureToCopy(picture, Rect{}), picture);
    EXPECT_EQ(PictureToCopy(picture, Rect{5, 5, 30, 5}), picture) << "a selection of no height";
    // 25 wide and 4 high, so the selection counts.
    EXPECT_EQ(PictureToCopy(picture, Rect{5, 5, 30, 9}), ExtractRegion(picture, {5, 5, 30, 9}));
}

}  // namespace
