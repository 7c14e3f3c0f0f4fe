// JPEG: a picture of any size and content saved by SaveAsJpeg, read back by libjpeg and
// compared with what libjpeg itself makes of the same red, green and blue bytes at
// quality 90 with the floating-point DCT: the decoded pixels must be the same, so a
// swapped channel, a shifted row or a lost pixel shows. Sides libjpeg cannot store must
// give a SaveError.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "FuzzSupport.h"
#include "LibpngReference.h"
#include "output/PictureWriters.h"

namespace {

constexpr int kLongestJpegSide = 65500;

struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

struct Decoded {
    bool ok = false;
    unsigned width = 0, height = 0;
    int components = 0;
    bool jfif = false;
    std::vector<uint8_t> rgb;
};

// Plain structs only between setjmp and longjmp; the caller owns the vector.
void DecodeInto(const std::vector<uint8_t>& file, Decoded& out) {
    jpeg_decompress_struct cinfo{};
    ErrorJump errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        out.ok = false;
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    out.jfif = cinfo.saw_JFIF_marker;
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.components = cinfo.output_components;
    out.rgb.resize(size_t{out.width} * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + size_t{cinfo.output_scanline} * out.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.ok = true;
}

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

    Decoded ours;
    DecodeInto(ReadWholeFile(ScratchFile()), ours);
    FUZZ_CHECK(ours.ok && ours.jfif && ours.components == 3);
    FUZZ_CHECK(ours.width == unsigned(picture.Width()) &&
               ours.height == unsigned(picture.Height()));

    std::vector<uint8_t> rgb = RgbBytesOf(picture);
    Decoded reference;
    DecodeInto(EncodeWithLibjpeg(rgb, ours.width, ours.height), reference);
    FUZZ_CHECK(reference.ok);
    FUZZ_CHECK(ours.rgb == reference.rgb);
    return 0;
}
