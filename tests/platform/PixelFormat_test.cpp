/*
 * Checks the conversion of raw screen rows into opaque Color32 pixels for different pixel sizes,
 * byte orders and channel masks. A table sends one red and one blue pixel through each layout,
 * which exposes swapped channels or bytes. Separate tests cover the widening of narrow channels, a
 * longer row in the default layout, and the formats that IsConvertible turns down before
 * ConvertRow may be used.
 */
#include "platform/PixelFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ConversionRow {
    std::string name;
    PixelFormat format;
    std::vector<uint8_t> bytes;  // two pixels: pure red, then pure blue
    std::vector<Color32> expected;
};

constexpr Color32 kRed = MakeColor32(255, 0, 0);
constexpr Color32 kBlue = MakeColor32(0, 0, 255);

void PrintTo(const ConversionRow& row, std::ostream* out) { *out << row.name; }

class ConvertRowTest : public testing::TestWithParam<ConversionRow> {};

TEST_P(ConvertRowTest, RedAndBlueLandInTheirChannelsAndAreOpaque) {
    const ConversionRow& row = GetParam();
    ASSERT_TRUE(IsConvertible(row.format));
    // The filler differs from both expected colours, so a pixel that ConvertRow leaves unwritten
    // shows up as a mismatch.
    std::vector<Color32> target(row.expected.size(), 0x12345678);
    ConvertRow(row.format, row.bytes.data(), static_cast<int>(target.size()), target.data());
    EXPECT_EQ(target, row.expected);
}

// A format lists bits per pixel, whether the most significant byte comes first, then the red,
// green and blue masks. In the first row the bytes 0, 0, FF, 00 read low byte first give
// 0x00FF0000, which the red mask turns into 255. In the ten-bit row 0, 0, F0, 3F give 0x3FF00000,
// so red is 1023 of 1023 and narrows to 255.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertRowTest,
    testing::Values(
        // Depth 24 and 32 servers: the pad byte can hold anything, alpha comes out 255.
        ConversionRow{"Rgb32LeastSignificantFirst",
                      {32, false, 0xFF0000, 0xFF00, 0xFF},
                      {0, 0, 0xFF, 0x00, 0xFF, 0, 0, 0x7F},
                      {kRed, kBlue}},
        ConversionRow{"Rgb32MostSignificantFirst",
                      {32, true, 0xFF0000, 0xFF00, 0xFF},
                      {0x00, 0xFF, 0, 0, 0x7F, 0, 0, 0xFF},
                      {kRed, kBlue}},
        ConversionRow{"Bgr32",
                      {32, false, 0xFF, 0xFF00, 0xFF0000},
                      {0xFF, 0, 0, 0, 0, 0, 0xFF, 0},
                      {kRed, kBlue}},
        ConversionRow{"Rgb24Packed",
                      {24, false, 0xFF0000, 0xFF00, 0xFF},
                      {0, 0, 0xFF, 0xFF, 0, 0},
                      {kRed, kBlue}},
        // Depth 16: five bits of red and blue, six of green, widened to full range.
        ConversionRow{
            "Rgb565", {16, false, 0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0x1F, 0x00}, {kRed, kBlue}},
        ConversionRow{"Rgb565MostSignificantFirst",
                      {16, true, 0xF800, 0x07E0, 0x001F},
                      {0xF8, 0x00, 0x00, 0x1F},
                      {kRed, kBlue}},
        ConversionRow{
            "Rgb555", {16, false, 0x7C00, 0x03E0, 0x001F}, {0x00, 0x7C, 0x1F, 0x00}, {kRed, kBlue}},
        // Depth 30: ten bits per channel, narrowed.
        ConversionRow{"Rgb101010",
                      {32, false, 0x3FF00000, 0xFFC00, 0x3FF},
                      {0, 0, 0xF0, 0x3F, 0xFF, 0x03, 0, 0},
                      {kRed, kBlue}}),
    [](const testing::TestParamInfo<ConversionRow>& info) { return info.param.name; });

TEST(ConvertRow, FiveAndSixBitChannelsSpreadOverTheFullRange) {
    const PixelFormat rgb565{16, false, 0xF800, 0x07E0, 0x001F};
    // red 16 of 31, green 32 of 63, blue 1 of 31
    const uint16_t pixel = (16 << 11) | (32 << 5) | 1;
    // The pixel is 0x8000 + 0x0400 + 1 = 0x8401, stored low byte first as 01, 84.
    const uint8_t bytes[2] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8)};
    Color32 out = 0;
    ConvertRow(rgb565, bytes, 1, &out);
    // Scaling with rounding gives 16 * 255 / 31 = 131.6, so 132; 32 * 255 / 63 = 129.5, so 130;
    // and 1 * 255 / 31 = 8.2, so 8. A plain shift would give 128, 128 and 8, and full intensity
    // would then stop short of 255.
    EXPECT_EQ(RedOf(out), 132);
    EXPECT_EQ(GreenOf(out), 130);
    EXPECT_EQ(BlueOf(out), 8);
}

TEST(ConvertRow, NativeRowKeepsEveryColourOfAPattern) {
    const PixelFormat native{};
    std::vector<uint8_t> bytes;
    std::vector<Color32> expected;
    // The channels stay within a byte, as 36 * 7 is 252, and differ from pixel to pixel, so a
    // skipped or repeated pixel is noticed.
    for (int x = 0; x < 37; ++x) {  // an odd width, past any vector width
        const Color32 c = MakeColor32(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(255 - x),
                                      static_cast<uint8_t>(x ^ 0x5A));
        expected.push_back(c);
        // The mask zeroes the fourth byte of each source pixel while the expected colour keeps its
        // top byte, so the conversion has to supply that part itself.
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>((c & 0x00FFFFFF) >> (8 * b)));
    }
    std::vector<Color32> target(expected.size());
    ConvertRow(native, bytes.data(), static_cast<int>(target.size()), target.data());
    EXPECT_EQ(target, expected);
}

TEST(IsConvertible, RefusesPaletteAndOddSizes) {
    EXPECT_FALSE(IsConvertible({8, false, 0, 0, 0}));
    EXPECT_FALSE(IsConvertible({1, false, 1, 1, 1}));
    // The size alone is not enough: a 32-bit format whose blue mask is empty is refused too.
    EXPECT_FALSE(IsConvertible({32, false, 0xFF0000, 0xFF00, 0}));
    EXPECT_TRUE(IsConvertible({16, false, 0xF800, 0x07E0, 0x001F}));
}

}  // namespace
