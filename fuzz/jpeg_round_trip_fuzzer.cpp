// JPEG: a picture of any size and content saved by SaveAsJpeg, read back by libjpeg and
// compared with what libjpeg itself makes of the same red, green and blue bytes at
// quality 90 with the floating-point DCT: the decoded pixels must be the same, so a
// swapped channel, a shifted row or a lost pixel shows. Sides libjpeg cannot store must
// give a SaveError.
#include <cstdio>

#include <jpeglib.h>

#include "FuzzSupport.h"
#include "LibjpegReference.h"
#include "LibpngReference.h"
#include "output/PictureWriters.h"

namespace {

constexpr int kLongestJpegSide = 65500;

std::vector<uint8_t> EncodeWithLibjpeg(std::vector<uint8_t>& rgb, unsigned width, unsigned height) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        JSAMPROW row = rgb.data() + size_t{cinfo.next_scanline} * width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> file(buffer, buffer + length);
    std::free(buffer);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const Bitmap32 picture = PictureFrom(input);
    try {
        SaveAsJpeg(picture, ScratchFile());
    } catch (const SaveError&) {
        // Baseline JPEG has no room for a side longer than 65500 pixels; that is refused
        // with libjpeg's message code, and nothing else may be.
        FUZZ_CHECK(picture.Width() > kLongestJpegSide || picture.Height() > kLongestJpegSide);
        return 0;
    }

    const DecodedJpeg ours = DecodeJpegWithLibjpeg(ReadWholeFile(ScratchFile()), JDCT_FLOAT);
    FUZZ_CHECK(ours.read && ours.jfif && ours.components == 3);
    FUZZ_CHECK(ours.width == picture.Width() && ours.height == picture.Height());

    std::vector<uint8_t> rgb = RgbBytesOf(picture);
    const DecodedJpeg reference = DecodeJpegWithLibjpeg(
        EncodeWithLibjpeg(rgb, unsigned(ours.width), unsigned(ours.height)), JDCT_FLOAT);
    FUZZ_CHECK(reference.read);
    FUZZ_CHECK(ours.rgb == reference.rgb);
    return 0;
}
