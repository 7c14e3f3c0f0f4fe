/*
 * Checks the size rules, pixel layout and memory handling of Bitmap32. Each test builds its own
 * pictures, writes through Pixel or Fill, and reads back through Pixel, Bits or comparison, so no
 * state passes between tests. SetSize and SetSizeForOverwrite are told apart by what they promise:
 * zeroed pixels from the first, reused memory for an equal pixel count from the second.
 */
#include "core/Bitmap32.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Bitmap32, EmptyWhenEitherSideIsZero) {
    EXPECT_TRUE(Bitmap32().Empty());
    EXPECT_TRUE(Bitmap32(0, 5).Empty());
    EXPECT_TRUE(Bitmap32(5, 0).Empty());
    EXPECT_TRUE(Bitmap32(-3, 5).Empty());
    EXPECT_FALSE(Bitmap32(1, 1).Empty());
}

TEST(Bitmap32, CopiesAreIndependent) {
    Bitmap32 a(3, 2);
    a.Pixel(2, 1) = MakeColor32(1, 2, 3);
    Bitmap32 b = a;
    b.Pixel(2, 1) = MakeColor32(9, 9, 9);
    EXPECT_EQ(a.Pixel(2, 1), MakeColor32(1, 2, 3));
    EXPECT_NE(a, b);
}

TEST(Bitmap32, RowsAreContiguousInMemoryOrderBlueGreenRedAlpha) {
    Bitmap32 a(2, 2);
    a.Pixel(1, 1) = MakeColor32(0x11, 0x22, 0x33, 0x44);
    // Pixel (1, 1) of a picture two wide has index 1 * 2 + 1 = 3, at four bytes each. The offset
    // holds only while rows carry no padding.
    const auto* bytes = reinterpret_cast<const uint8_t*>(a.Bits()) + 3 * 4;
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
}

TEST(Bitmap32, MakeOpaqueSetsOnlyAlpha) {
    Bitmap32 a(2, 1);
    a.Pixel(0, 0) = MakeColor32(5, 6, 7, 0);
    a.MakeOpaque();
    EXPECT_EQ(a.Pixel(0, 0), MakeColor32(5, 6, 7, 255));
    EXPECT_EQ(a.Pixel(1, 0), MakeColor32(0, 0, 0, 255));
}

TEST(Bitmap32, SizesThatCannotBeHeldAreRefusedWithoutOverflow) {
    const int64_t big = std::numeric_limits<int32_t>::max();
    EXPECT_THROW(Bitmap32(big, big), PictureTooLarge);
    // Cut to 32 bits, 2^40 would become 0 and pass for an empty picture, so the check must come
    // before any narrowing.
    EXPECT_THROW(Bitmap32(int64_t{1} << 40, 1), PictureTooLarge);
    Bitmap32 keep(2, 2);
    EXPECT_THROW(keep.SetSize(big, 3), PictureTooLarge);
    EXPECT_EQ(keep.Width(), 2) << "a refused resize leaves the picture as it was";
}

TEST(Bitmap32, SizingForOverwriteKeepsTheMemoryOfTheSameSize) {
    Bitmap32 a(640, 480);
    a.Pixel(3, 3) = MakeColor32(1, 2, 3);
    const Color32* memory = a.Bits();
    // Both shapes have 307200 pixels, so the same block fits.
    a.SetSizeForOverwrite(480, 640);
    EXPECT_EQ(a.Bits(), memory);
    EXPECT_EQ(a.Width(), 480);
    EXPECT_EQ(a.Height(), 640);
    a.SetSizeForOverwrite(2000, 2000);
    EXPECT_EQ(a.Width(), 2000);
    EXPECT_EQ(a.ByteCount(), size_t{2000} * 2000 * 4);
}

TEST(Bitmap32, SetSizeZeroesThePixelsAlsoWhenTheMemoryIsKept) {
    // The sides need 196 and 9000000 bytes.
    for (const int side : {7, 1500}) {  // below and above the size of an own mapping
        SCOPED_TRACE(side);
        Bitmap32 a(side, side);
        a.Fill(MakeColor32(9, 8, 7));
        a.SetSize(side, side);
        EXPECT_EQ(a, Bitmap32(side, side));
    }
}

TEST(Bitmap32, LargePicturesHoldEveryPixelTheyAreGiven) {
    // Pictures of a megabyte or more live in mappings of their own.
    for (const int width : {511, 512, 1024, 3840}) {
        SCOPED_TRACE(width);
        Bitmap32 a;
        a.SetSizeForOverwrite(width, 1000);
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) a.Pixel(x, y) = static_cast<Color32>(x * 7 + y);
        const Bitmap32 copy = a;
        EXPECT_EQ(copy, a);
        EXPECT_EQ(copy.Pixel(width - 1, 999), static_cast<Color32>((width - 1) * 7 + 999));
    }
}
