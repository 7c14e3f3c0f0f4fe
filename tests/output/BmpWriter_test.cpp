#include "OutputTestHelpers.h"
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/PictureWriters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

uint32_t LittleEndian32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
           (uint32_t{b[at + 3]} << 24);
}
uint16_t LittleEndian16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct SizeCase {
    const char* name;
    int width;
    int height;
};

class BmpSizes : public testing::TestWithParam<SizeCase> {
protected:
    // The pattern with random alpha bytes, which must not show in the file.
    Bitmap32 Picture() const {
        Bitmap32 p = MakePatternPicture(GetParam().width, GetParam().height);
        const Bitmap32 noise = MakeNoisePicture(GetParam().width, GetParam().height);
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                p.Pixel(x, y) = (p.Pixel(x, y) & 0x00FFFFFFu) | (noise.Pixel(x, y) & 0xFF000000u);
        return p;
    }
};

TEST_P(BmpSizes, QtReadsThePicturesColours) {
    const Bitmap32 picture = Picture();
    TempFolder folder;
    SaveAsBmp(picture, folder.File("shot.bmp"));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(folder.File("shot.bmp")), "BMP"));
    ASSERT_EQ(image.width(), picture.Width());
    ASSERT_EQ(image.height(), picture.Height());
    int wrong = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            wrong += (image.pixel(x, y) & 0xFFFFFFu) != (picture.Pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0) << "pixels of another colour";
}

TEST_P(BmpSizes, HeaderIsA32BitUncompressedBottomUpBitmap) {
    const Bitmap32 picture = Picture();
    TempFolder folder;
    SaveAsBmp(picture, folder.File("shot.bmp"));
    const std::vector<uint8_t> b = ReadFileBytes(folder.File("shot.bmp"));
    const uint32_t pixelBytes = static_cast<uint32_t>(picture.Width() * picture.Height() * 4);
    ASSERT_EQ(b.size(), 54u + pixelBytes);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(LittleEndian32(b, 2), b.size()) << "file size";
    EXPECT_EQ(LittleEndian32(b, 10), 54u) << "pixel offset";
    EXPECT_EQ(LittleEndian32(b, 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(LittleEndian32(b, 18), static_cast<uint32_t>(picture.Width()));
    EXPECT_EQ(LittleEndian32(b, 22), static_cast<uint32_t>(picture.Height())) << "bottom-up";
    EXPECT_EQ(LittleEndian16(b, 26), 1) << "planes";
    EXPECT_EQ(LittleEndian16(b, 28), 32) << "bits per pixel";
    EXPECT_EQ(LittleEndian32(b, 30), 0u) << "BI_RGB";
    EXPECT_EQ(LittleEndian32(b, 34), pixelBytes);
    // The first pixel in the file is the bottom-left one; every fourth byte is 255.
    const Color32 bottomLeft = picture.Pixel(0, picture.Height() - 1);
    EXPECT_EQ(
        (std::vector<uint8_t>(b.begin() + 54, b.begin() + 58)),
        (std::vector<uint8_t>{BlueOf(bottomLeft), GreenOf(bottomLeft), RedOf(bottomLeft), 255}));
    int notOpaque = 0;
    for (size_t at = 57; at < b.size(); at += 4) notOpaque += b[at] != 255;
    EXPECT_EQ(notOpaque, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpSizes,
                         testing::Values(SizeCase{"OnePixel", 1, 1}, SizeCase{"OddBoth", 5, 3},
                                         SizeCase{"OneColumn", 1, 17},
                                         SizeCase{"ManyBlocks", 1500, 400}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
