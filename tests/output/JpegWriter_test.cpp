/*
 * Saves pictures with SaveAsJpeg and reads the files back through libjpeg, so the writer is
 * checked against the library and not against stored bytes. The size cases compare the decoded
 * tables with those of a compressor set up on the spot. Two more tests cover the order of the
 * colour channels and a save that libjpeg rejects, which must leave the old file alone.
 */
#include "LibjpegReference.h"
#include "OutputTestHelpers.h"
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/PictureWriters.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>

namespace {

// The tables a fresh compressor has at quality 90 with baseline forced.
struct StandardTables {
    std::vector<JpegTable> quantisation;
    std::vector<JpegTable> huffmanBits;
};

// No compression is started: the tables hang off cinfo as soon as the defaults and the quality are
// set.
StandardTables TablesOfQuality90() {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // jpeg_set_defaults derives the file's colour space from this field, so it has to be set
    // first.
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    StandardTables t;
    for (int i = 0; i < 2; ++i)
        t.quantisation.push_back(QuantisationTableOf(cinfo.quant_tbl_ptrs[i]));
    // Both DC tables go in before the AC tables, and the comparison with the decoded file depends
    // on that order.
    for (int i = 0; i < 2; ++i) t.huffmanBits.push_back(HuffmanTableOf(cinfo.dc_huff_tbl_ptrs[i]));
    for (int i = 0; i < 2; ++i) t.huffmanBits.push_back(HuffmanTableOf(cinfo.ac_huff_tbl_ptrs[i]));
    // This frees the tables cinfo points to, so they are read before it.
    jpeg_destroy_compress(&cinfo);
    return t;
}

struct SizeCase {
    const char* name;
    int width;
    int height;
};

class JpegSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(JpegSizes, LibjpegReadsABaselineJfifFileWithTheFixedParameters) {
    TempFolder folder;
    const std::string path = folder.File("shot.jpg");
    SaveAsJpeg(MakePatternPicture(GetParam().width, GetParam().height), path);
    const DecodedJpeg f = DecodeJpegWithLibjpeg(ReadFileBytes(path));
    ASSERT_TRUE(f.read);
    EXPECT_EQ(f.width, GetParam().width);
    EXPECT_EQ(f.height, GetParam().height);
    EXPECT_EQ(f.components, 3);
    EXPECT_EQ(f.colourSpace, JCS_YCbCr);
    // Chroma is halved both ways: a 7x5 picture carries 4x3 chroma samples.
    EXPECT_EQ(f.sampling, (std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {1, 1}}));
    const StandardTables standard = TablesOfQuality90();
    EXPECT_EQ(f.quantisation, standard.quantisation) << "tables of quality 90";
    EXPECT_EQ(f.huffman, standard.huffmanBits) << "standard, not optimised, Huffman tables";
    EXPECT_FALSE(f.progressive);
    EXPECT_FALSE(f.arithmetic);
    EXPECT_EQ(f.restartInterval, 0u);
    EXPECT_TRUE(f.jfif);
    EXPECT_FALSE(f.adobe);
    EXPECT_EQ(f.jfifMajor, 1);
    EXPECT_EQ(f.jfifMinor, 1);
    EXPECT_EQ(f.densityUnit, 0);
    EXPECT_EQ(f.xDensity, 1);
    EXPECT_EQ(f.yDensity, 1);
}

// With 2x2 sampling libjpeg codes blocks of 16x16 pixels, so a width of 17 needs a second block
// for one column.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegSizes,
                         testing::Values(SizeCase{"OnePixel", 1, 1}, SizeCase{"OddBoth", 7, 5},
                                         SizeCase{"OddWidth", 17, 16},
                                         SizeCase{"OddHeight", 16, 33}, SizeCase{"OneRow", 301, 1},
                                         SizeCase{"Wide", 641, 479}),
                         [](const auto& info) { return info.param.name; });

TEST(JpegWriter, ColoursKeepTheirChannels) {
    // Red on the left, blue on the right, in blocks wide enough for the chroma sampling.
    Bitmap32 picture(64, 32);
    // The edge at x = 32 is a multiple of 16, so no block mixes the two colours.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture.Pixel(x, y) = x < 32 ? MakeColor32(255, 0, 0, 0) : MakeColor32(0, 0, 255, 0);
    TempFolder folder;
    SaveAsJpeg(picture, folder.File("rb.jpg"));
    const DecodedJpeg f = DecodeJpegWithLibjpeg(ReadFileBytes(folder.File("rb.jpg")));
    ASSERT_TRUE(f.read);
    auto at = [&](int x, int y) { return &f.rgb[(static_cast<size_t>(y) * 64 + x) * 3]; };
    // Both columns lie well away from the edge, and the tolerance of 6 absorbs the lossy rounding.
    for (const auto& [x, red, blue] : {std::tuple{8, 255, 0}, std::tuple{56, 0, 255}}) {
        const uint8_t* p = at(x, 16);
        EXPECT_NEAR(p[0], red, 6) << "x " << x;
        EXPECT_NEAR(p[1], 0, 6) << "x " << x;
        EXPECT_NEAR(p[2], blue, 6) << "x " << x;
    }
}

TEST(JpegWriter, LibjpegFailureGivesItsMessageCodeAndLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("shot.jpg");
    WriteFileBytes(path, {4, 5, 6});
    try {
        // One pixel past the limit is enough, and a single row keeps the bitmap small.
        SaveAsJpeg(Bitmap32(JPEG_MAX_DIMENSION + 1, 1), path);
        ADD_FAILURE() << "libjpeg took a picture wider than it can encode";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.Reason(), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
        EXPECT_EQ(std::string(e.what()), "Could not save \"" + path + "\": " + e.Reason());
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot.jpg"});
}

}  // namespace
