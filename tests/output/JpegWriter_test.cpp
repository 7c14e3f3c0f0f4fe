#include "OutputTestHelpers.h"
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/PictureWriters.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace {

struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

using Table = std::vector<unsigned>;

struct JpegFile {
    bool read = false;
    JDIMENSION width = 0, height = 0;
    int components = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    std::vector<std::pair<int, int>> sampling;
    std::vector<Table> quantisation;  // luminance, chrominance
    std::vector<Table> huffmanBits;   // DC 0, DC 1, AC 0, AC 1
    bool progressive = true, arithmetic = true, jfif = false, adobe = true;
    int jfifMajor = 0, jfifMinor = 0, densityUnit = -1, xDensity = 0, yDensity = 0;
    unsigned restartInterval = 1;
    std::vector<uint8_t> rgb;
};

Table QuantisationOf(const JQUANT_TBL* t) {
    return t ? Table(t->quantval, t->quantval + DCTSIZE2) : Table{};
}

Table HuffmanOf(const JHUFF_TBL* t) {
    if (!t) return {};
    Table out(t->bits, t->bits + 17);
    out.insert(out.end(), t->huffval, t->huffval + 256);
    return out;
}

// Reads a JPEG file with libjpeg: its header, tables and decoded pixels.
JpegFile ReadJpeg(const std::vector<uint8_t>& bytes) {
    JpegFile f;
    jpeg_decompress_struct cinfo{};
    ErrorJump errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return JpegFile{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    f.width = cinfo.image_width;
    f.height = cinfo.image_height;
    f.components = cinfo.num_components;
    f.colourSpace = cinfo.jpeg_color_space;
    for (int c = 0; c < cinfo.num_components; ++c)
        f.sampling.emplace_back(cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor);
    for (int t = 0; t < 2; ++t) f.quantisation.push_back(QuantisationOf(cinfo.quant_tbl_ptrs[t]));
    for (int t = 0; t < 2; ++t) f.huffmanBits.push_back(HuffmanOf(cinfo.dc_huff_tbl_ptrs[t]));
    for (int t = 0; t < 2; ++t) f.huffmanBits.push_back(HuffmanOf(cinfo.ac_huff_tbl_ptrs[t]));
    f.progressive = cinfo.progressive_mode;
    f.arithmetic = cinfo.arith_code;
    f.jfif = cinfo.saw_JFIF_marker;
    f.adobe = cinfo.saw_Adobe_marker;
    f.jfifMajor = cinfo.JFIF_major_version;
    f.jfifMinor = cinfo.JFIF_minor_version;
    f.densityUnit = cinfo.density_unit;
    f.xDensity = cinfo.X_density;
    f.yDensity = cinfo.Y_density;
    f.restartInterval = cinfo.restart_interval;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    f.rgb.resize(size_t{cinfo.output_width} * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &f.rgb[size_t{cinfo.output_scanline} * cinfo.output_width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    f.read = true;
    return f;
}

// The tables a fresh compressor has at quality 90 with baseline forced.
struct StandardTables {
    std::vector<Table> quantisation;
    std::vector<Table> huffmanBits;
};

StandardTables TablesOfQuality90() {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    StandardTables t;
    for (int i = 0; i < 2; ++i) t.quantisation.push_back(QuantisationOf(cinfo.quant_tbl_ptrs[i]));
    for (int i = 0; i < 2; ++i) t.huffmanBits.push_back(HuffmanOf(cinfo.dc_huff_tbl_ptrs[i]));
    for (int i = 0; i < 2; ++i) t.huffmanBits.push_back(HuffmanOf(cinfo.ac_huff_tbl_ptrs[i]));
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
    const JpegFile f = ReadJpeg(ReadFileBytes(path));
    ASSERT_TRUE(f.read);
    EXPECT_EQ(f.width, static_cast<JDIMENSION>(GetParam().width));
    EXPECT_EQ(f.height, static_cast<JDIMENSION>(GetParam().height));
    EXPECT_EQ(f.components, 3);
    EXPECT_EQ(f.colourSpace, JCS_YCbCr);
    EXPECT_EQ(f.sampling, (std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {1, 1}}));
    const StandardTables standard = TablesOfQuality90();
    EXPECT_EQ(f.quantisation, standard.quantisation) << "tables of quality 90";
    EXPECT_EQ(f.huffmanBits, standard.huffmanBits) << "standard, not optimised, Huffman tables";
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

INSTANTIATE_TEST_SUITE_P(Sizes, JpegSizes,
                         testing::Values(SizeCase{"OnePixel", 1, 1}, SizeCase{"OddBoth", 7, 5},
                                         SizeCase{"OddWidth", 17, 16},
                                         SizeCase{"OddHeight", 16, 33}, SizeCase{"OneRow", 301, 1},
                                         SizeCase{"Wide", 641, 479}),
                         [](const auto& info) { return info.param.name; });

TEST(JpegWriter, ColoursKeepTheirChannels) {
    // Red on the left, blue on the right, in blocks wide enough for the chroma sampling.
    Bitmap32 picture(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture.Pixel(x, y) = x < 32 ? MakeColor32(255, 0, 0, 0) : MakeColor32(0, 0, 255, 0);
    TempFolder folder;
    SaveAsJpeg(picture, folder.File("rb.jpg"));
    const JpegFile f = ReadJpeg(ReadFileBytes(folder.File("rb.jpg")));
    ASSERT_TRUE(f.read);
    auto at = [&](int x, int y) { return &f.rgb[(static_cast<size_t>(y) * 64 + x) * 3]; };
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
