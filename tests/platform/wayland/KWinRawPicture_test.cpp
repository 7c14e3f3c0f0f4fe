/*
 * Checks the change from KWin's raw bytes to an opaque bitmap. A layout gives the format, width,
 * height and bytes per row, in that order, and PictureFromKWinPixels reads the bytes by it. One
 * table compares the resulting pixels; the other has layouts that do not fit their bytes or name
 * no usable format, which must raise an error.
 */
#include "platform/wayland/KWinRawPicture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// QImage's numbers for the formats KWin sends.
constexpr uint32_t kRgb32 = 4;
constexpr uint32_t kArgb32Premultiplied = 6;
constexpr uint32_t kRgb888 = 13;

constexpr Color32 kRed = MakeColor32(255, 0, 0);
constexpr Color32 kBlue = MakeColor32(0, 0, 255);
constexpr Color32 kGreen = MakeColor32(0, 255, 0);

struct LayoutRow {
    std::string name;
    KWinPixelLayout layout;
    std::vector<uint8_t> bytes;
    std::vector<Color32> expected;  // rows top to bottom
};

void PrintTo(const LayoutRow& row, std::ostream* out) { *out << row.name; }

class KWinPixelsTest : public testing::TestWithParam<LayoutRow> {};

TEST_P(KWinPixelsTest, ChannelsRowsAndPaddingLandWhereTheyBelongOpaque) {
    const LayoutRow& row = GetParam();
    const Bitmap32 picture = PictureFromKWinPixels(row.layout, row.bytes);
    ASSERT_EQ(picture.Width(), int(row.layout.width));
    ASSERT_EQ(picture.Height(), int(row.layout.height));
    // Copies the pixels in one run from the first row on, so a row must list exactly width times
    // height colours.
    const std::vector<Color32> pixels(picture.Bits(), picture.Bits() + row.expected.size());
    EXPECT_EQ(pixels, row.expected);
}

// In the four-byte formats blue comes first, so 0, 0, 255, 255 is red. Two such pixels take 8
// bytes and the stride is 12, so four bytes are skipped after each row. The last pixel has alpha 0
// and must still come out as opaque red.
INSTANTIATE_TEST_SUITE_P(
    Formats, KWinPixelsTest,
    testing::Values(
        // Two pixels a row, one pad word a row; the alpha KWin leaves is not ours to keep.
        LayoutRow{"PremultipliedWithPaddedRows",
                  {kArgb32Premultiplied, 2, 2, 12},
                  {0, 0,   255, 255, 255, 0, 0,   255, 9, 9, 9, 9,  //
                   0, 255, 0,   255, 0,   0, 255, 0,   9, 9, 9, 9},
                  {kRed, kBlue, kGreen, kRed}},
        LayoutRow{"Rgb32PadByteIgnored",
                  {kRgb32, 1, 2, 4},
                  {255, 0, 0, 0x12, 0, 255, 0, 0x34},
                  {kBlue, kGreen}},
        // Three bytes a pixel, red first, rows padded to four bytes.
        LayoutRow{
            "Rgb888Converted", {kRgb888, 2, 1, 8}, {255, 0, 0, 0, 0, 255, 7, 7}, {kRed, kBlue}}));

struct RefusedRow {
    std::string name;
    KWinPixelLayout layout;
    size_t byteCount;
};

void PrintTo(const RefusedRow& row, std::ostream* out) { *out << row.name; }

class KWinPixelsRefusedTest : public testing::TestWithParam<RefusedRow> {};

TEST_P(KWinPixelsRefusedTest, RaisesInsteadOfReadingPastTheBytes) {
    const RefusedRow& row = GetParam();
    const std::vector<uint8_t> bytes(row.byteCount, 0);
    EXPECT_THROW(PictureFromKWinPixels(row.layout, bytes), std::runtime_error);
}

// Each layout breaks one rule. Four rows of 16 bytes need 64, and 63 is one short. Four pixels of
// four bytes need a stride of 16, so 12 is refused although 64 bytes are there. Format 0 is
// QImage's invalid format.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KWinPixelsRefusedTest,
    testing::Values(RefusedRow{"PipeEndedEarly", {kArgb32Premultiplied, 4, 4, 16}, 63},
                    RefusedRow{"StrideShorterThanARow", {kArgb32Premultiplied, 4, 1, 12}, 64},
                    RefusedRow{"InvalidFormat", {0, 1, 1, 4}, 4},
                    RefusedRow{"FormatBeyondTheKnownOnes", {999, 1, 1, 4}, 4}));

}  // namespace
