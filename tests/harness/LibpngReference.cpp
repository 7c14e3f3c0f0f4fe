/*
 * Wraps libpng in both directions: decoding uses the simplified png_image interface, which records
 * failure in the image struct, and encoding uses the row-by-row write interface, which reports
 * failure by a long jump. RgbBytesOf lays a picture out just as the decoder fills its rgb, so the
 * two can be compared byte by byte.
 */
#include "LibpngReference.h"

#include <png.h>
#include <zlib.h>

#include <stdexcept>

DecodedPng DecodePngWithLibpng(const std::vector<uint8_t>& file) {
    DecodedPng result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) != 0) {
        // The format must be set between the two read calls, because PNG_IMAGE_SIZE depends on it.
        // RGB takes 3 bytes per pixel with no row padding, so a 5 x 2 picture needs 30 bytes.
        image.format = PNG_FORMAT_RGB;
        result.rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0) {
            result.width = static_cast<int>(image.width);
            result.height = static_cast<int>(image.height);
        }
    }
    // A refused file leaves only the message: width and height are still 0, and a buffer already
    // sized from the header is emptied.
    if (PNG_IMAGE_FAILED(image)) {
        result.error = image.message;
        result.rgb.clear();
    }
    png_image_free(&image);
    return result;
}

std::vector<uint8_t> RgbBytesOf(const Bitmap32& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(picture.Width()) * picture.Height() * 3);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const Color32 c = picture.Pixel(x, y);
            rgb.insert(rgb.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
        }
    return rgb;
}

namespace {

void AppendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodePngWithLibpng(const Bitmap32& picture) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng jumps back here on an error in the calls below. The
    // exception is then thrown from this frame and not through libpng's own.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not encode the picture");
    }
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 7);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_buffer_size(png, 65535);
    png_write_info(png, info);
    // The picture's rows hold blue, green, red and a fourth byte, which libpng drops.
    png_set_bgr(png);
    // Must follow png_write_info: libpng derives the four input bytes per pixel from the colour
    // type of the header already written.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.Height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(picture.Row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
