// grim's pictures: binary PPM with 8-bit channels, read to opaque pixels; anything else
// is refused rather than read as a picture.
#include "platform/wayland/PpmPicture.h"

#include <gtest/gtest.h>

namespace {

TEST(PpmPicture, ReadsEveryPixelInOrderPastAComment) {
    // The length 12 is passed because the pixel bytes contain zeros; building the string from the
    // literal alone would stop after the first 0xff. Four pixels of three channels make the 12
    // bytes.
    const std::string file = std::string("P6\n# grim\n2 2\n255\n") +
                             std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x10\x20\x30", 12);
    const auto picture = DecodePpm(file);
    // Stops the test here when decoding fails, since the lines below dereference the result.
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 2);
    ASSERT_EQ(picture->Height(), 2);
    EXPECT_EQ(picture->Pixel(0, 0), MakeColor32(255, 0, 0));
    EXPECT_EQ(picture->Pixel(1, 0), MakeColor32(0, 255, 0));
    EXPECT_EQ(picture->Pixel(0, 1), MakeColor32(0, 0, 255));
    EXPECT_EQ(picture->Pixel(1, 1), MakeColor32(0x10, 0x20, 0x30));
}

struct RefusedCase {
    const char* name;
    std::string file;
};

class RefusedPpm : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPpm, GivesNoPicture) { EXPECT_FALSE(DecodePpm(GetParam().file)); }

// Each row breaks one rule. CutShort announces 2 x 1 pixels, which need 6 bytes, but carries 4.
// SixteenBitChannels carries all 6 bytes of its pixel, so only the maximum of 65535 can be the
// reason to refuse it. The product of HugeSides is about 10^22, more than 64 bits hold.
INSTANTIATE_TEST_SUITE_P(
    PpmPicture, RefusedPpm,
    testing::Values(
        RefusedCase{"CutShort", std::string("P6 2 1 255\n\x01\x02\x03\x04", 15)},
        RefusedCase{"SixteenBitChannels", std::string("P6 1 1 65535\n") + std::string(6, 'x')},
        RefusedCase{"TextPpm", "P3 1 1 255\n1 2 3\n"},
        RefusedCase{"NoSpaceAfterTheHeader", "P6 1 1 255"}, RefusedCase{"MissingHeight", "P6 1 "},
        RefusedCase{"HugeSides", "P6 99999999999 99999999999 255\n"}, RefusedCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
