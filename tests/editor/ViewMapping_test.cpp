/*
 * Checks the conversion between view and picture coordinates against fixed numbers. Each table row
 * gives a view and picture size, the scale and placed rectangle expected from it, then single
 * coordinates converted in both directions and one selection converted as a whole. One
 * parameterised test runs through the table, and separate tests cover float precision and
 * coordinates near the 32-bit limits.
 */
#include "editor/ViewMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// One coordinate on one axis, converted from `from` and expected to give `to`; the list it stands
// in decides the direction.
struct Mapped {
    Axis axis;
    int32_t from;
    int32_t to;
};

struct MappingCase {
    std::string name;
    ViewGeometry geometry;
    float scale;
    Rect imageRect;
    std::vector<Mapped> viewToImage;
    std::vector<Mapped> imageToView;
    Rect selection;        // any order
    Rect selectionInView;  // normalised
};

constexpr Axis H = Axis::Horizontal;
constexpr Axis V = Axis::Vertical;

// clang-format off
const MappingCase kCases[] = {
    {"ExactFactorReduces1280x1024", {770, 706, 1280, 1024}, 0.6015625f, {0, 45, 770, 661},
     {{H, 0, 0}, {H, 769, 1278}, {V, 45, 0}, {V, 660, 1022}, {V, 661, 1024}, {V, 44, -2}},
     {{H, 1280, 770}, {V, 1024, 661}, {H, 0, 0}},
     {0, 0, 1280, 1024}, {0, 45, 770, 661}},
    {"SinglePrecisionLosesAPixel1000x800", {770, 706, 1000, 800}, 0.77f, {0, 45, 769, 660},
     {{H, -1, -2}, {H, 0, 0}, {H, 770, 1000}, {V, 44, -2}, {V, 45, 0},
      // a press at (100, 50), a release at (300, 200) and a press in the top margin
      {H, 100, 129}, {V, 50, 6}, {H, 300, 389}, {V, 200, 201}, {V, 20, -33}},
     {{H, 999, 769}, {H, 1000, 769}, {H, 129, 99}, {V, 6, 49}},
     {389, 201, 129, 6}, {99, 49, 299, 199}},
    {"EnlargesSmallPicture100x50", {770, 706, 100, 50}, 7.7f, {0, 161, 769, 545},
     {{H, 7, 0}, {H, 8, 1}, {V, 161, 0}, {V, 160, -1}, {H, 768, 99}},
     {{H, 1, 7}, {V, 1, 168}, {H, 100, 769}},
     {1, 1, 0, 0}, {0, 161, 7, 168}},
    {"CroppedSelection260x195", {770, 706, 260, 195}, 2.9615386f, {0, 64, 770, 641},
     // the row below the picture rectangle still maps into the picture
     {{H, 769, 259}, {V, 640, 194}, {V, 641, 194}, {V, 642, 195}},
     {{H, 260, 770}, {V, 195, 641}},
     {0, 0, 260, 195}, {0, 64, 770, 641}},
    {"PictureOfTheViewsOwnSize", {770, 706, 770, 706}, 1.0f, {0, 0, 770, 706},
     {{H, 0, 0}, {H, 769, 769}, {V, -1, -1}, {V, 706, 706}},
     {{H, 5, 5}, {V, 705, 705}},
     {3, 4, 10, 20}, {3, 4, 10, 20}},
};
// clang-format on

class ViewMappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(ViewMappingTest, GivesTheKnownNumbers) {
    const MappingCase& c = GetParam();
    // Compared exactly, not within a tolerance, because a scale off by one float step can shift
    // the placed rectangle by a pixel.
    EXPECT_EQ(ViewScale(c.geometry), c.scale);
    EXPECT_EQ(ImageRectInView(c.geometry), c.imageRect);
    // Results round down, also below zero: with the picture's top at view row 45 and scale 0.77,
    // row 44 is -1 / 0.77 = -1.3 and gives -2. Rounding toward zero would give -1.
    for (const Mapped& m : c.viewToImage) {
        EXPECT_EQ(ViewToImage(c.geometry, m.from, m.axis), m.to)
            << "view " << (m.axis == H ? "column " : "row ") << m.from;
    }
    // A round trip may lose a pixel: at 0.77, view column 100 gives picture column 129, and 129 *
    // 0.77 = 99.33 leads back to 99.
    for (const Mapped& m : c.imageToView) {
        EXPECT_EQ(ImageToView(c.geometry, m.from, m.axis), m.to)
            << "picture " << (m.axis == H ? "column " : "row ") << m.from;
    }
    EXPECT_EQ(SelectionRectInView(c.geometry, c.selection), c.selectionInView);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(View770x706, ViewMappingTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(ViewMapping, FactorIsHeldInSinglePrecision) {
    EXPECT_FLOAT_EQ(ViewScale({770, 706, 1000, 800}), 0.76999998f);
    // The float nearest 0.77 lies just below it, so 1000 columns come to 769.99998 and are cut to
    // 769. A double would change the expected rectangles.
    EXPECT_LT(ViewScale({770, 706, 1000, 800}), 0.77L);
}

// 7.7 times the largest int32_t, or that value divided by 1e-5, does not fit in 32 bits; the
// result must stop at the limit with its sign kept.
TEST(ViewMapping, FarCoordinatesSaturateInsteadOfOverflowing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const ViewGeometry enlarged{770, 706, 100, 50};  // factor 7.7
    EXPECT_EQ(ImageToView(enlarged, kMax, H), kMax);
    EXPECT_EQ(ImageToView(enlarged, kMin, V), kMin);
    const ViewGeometry reduced{10, 10, 1000000, 1000000};  // factor 1e-5
    EXPECT_EQ(ViewToImage(reduced, kMax, H), kMax);
    EXPECT_EQ(ViewToImage(reduced, kMin, V), kMin);
    EXPECT_EQ(SelectionRectInView(enlarged, {kMin, kMin, kMax, kMax}),
              (Rect{kMin, kMin, kMax, kMax}));
}

}  // namespace
