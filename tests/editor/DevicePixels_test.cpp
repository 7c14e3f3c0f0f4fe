#include "editor/DevicePixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpanCase {
    std::string name;
    double ratio;
    int32_t logicalOffset;
    int32_t logicalExtent;
    DeviceSpan span;
};

// clang-format off
const SpanCase kSpans[] = {
    {"RatioOne",                      1.0, 9, 770, {9, 770}},
    {"RatioTwoDoublesEverything",     2.0, 9, 770, {18, 1540}},
    {"RatioOneAndAHalfEvenOffset",    1.5, 10, 770, {15, 1155}},
    // 13.5 to 1168.5: the device pixels 13 and 1168, covered in half, are left out
    {"RatioOneAndAHalfOddOffset",     1.5, 9, 770, {14, 1154}},
    {"RatioOneAndAHalfOddExtent",     1.5, 10, 771, {15, 1156}},
    // 1.1 has no exact double: 10 * 1.1 is a hair above 11, 700 * 1.1 a hair below 770
    {"InexactRatioStaysOnItsPixels",  1.1, 10, 700, {11, 770}},
    {"NoExtent",                      1.5, 9, 0, {14, 0}},
};
// clang-format on

class DeviceSpanTest : public testing::TestWithParam<SpanCase> {};

TEST_P(DeviceSpanTest, CoversTheDevicePixelsUnderTheLogicalOnes) {
    const SpanCase& c = GetParam();
    const DeviceSpan span = DeviceSpanOf(c.logicalOffset, c.logicalExtent, c.ratio);
    EXPECT_EQ(span.Origin, c.span.Origin);
    EXPECT_EQ(span.Extent, c.span.Extent);
}

INSTANTIATE_TEST_SUITE_P(Spans, DeviceSpanTest, testing::ValuesIn(kSpans),
                         [](const auto& info) { return info.param.name; });

struct RatioCase {
    std::string name;
    double ratio;
};

class DevicePixelAtTest : public testing::TestWithParam<RatioCase> {};

// The toolkit turns the pointer's device pixel n into the logical position n * (1 / ratio);
// the view must get n back for every pixel of a large screen, on both sides of the origin.
TEST_P(DevicePixelAtTest, GivesBackTheDevicePixelTheToolkitStartedFrom) {
    const double ratio = GetParam().ratio;
    for (int32_t n = -64; n <= 8192; ++n)
        ASSERT_EQ(DevicePixelAt(n * (1.0 / ratio), ratio), n) << "ratio " << ratio;
}

// A position between device pixels, as a touch pad or a fractional scale can report,
// lies in the pixel to its lower left.
TEST_P(DevicePixelAtTest, PositionsInsideADevicePixelGiveThatPixel) {
    const double ratio = GetParam().ratio;
    for (int32_t n = -64; n <= 8192; n += 7) {
        ASSERT_EQ(DevicePixelAt((n + 0.25) / ratio, ratio), n) << "ratio " << ratio;
        ASSERT_EQ(DevicePixelAt((n + 0.75) / ratio, ratio), n) << "ratio " << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(CommonRatios, DevicePixelAtTest,
                         testing::Values(RatioCase{"One", 1.0}, RatioCase{"OneAndAQuarter", 1.25},
                                         RatioCase{"OneAndAHalf", 1.5},
                                         RatioCase{"OneAndThreeQuarters", 1.75},
                                         RatioCase{"Two", 2.0}, RatioCase{"Three", 3.0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
