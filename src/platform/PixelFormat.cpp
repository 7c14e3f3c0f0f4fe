/*
 * Turns rows of raw display pixels into opaque Color32 values. ConvertRow picks the way for each
 * row: a copy that sets the top eight bits when the layout and byte order already match, otherwise
 * a decoding of each pixel through the channel masks. IsConvertible must have accepted the format
 * first, since the decoding divides by each channel's maximum.
 */
#include "platform/PixelFormat.h"

#include <bit>
#include <cstring>

namespace {

constexpr Color32 kOpaque = 0xFF000000u;

bool IsNativeRgb32(const PixelFormat& f) {
    const bool nativeOrder =
        f.mostSignificantByteFirst == (std::endian::native == std::endian::big);
    return f.bitsPerPixel == 32 && nativeOrder && f.redMask == 0xFF0000 &&
           f.greenMask == 0x00FF00 && f.blueMask == 0x0000FF;
}

// One channel of a pixel value: where it sits and how to widen it to 8 bits.
struct Channel {
    // The mask 0xF800 gives shift 11 and maximum 31. A zero mask would give maximum 0, the divisor
    // in Of.
    explicit Channel(uint32_t mask)
        : shift(std::countr_zero(mask)), maximum(mask >> std::countr_zero(mask)) {}
    uint8_t Of(uint32_t pixel) const {
        const uint32_t value = (pixel >> shift) & maximum;
        // Rounds to the nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The 64 bits keep a wide
        // channel's product from overflowing.
        return static_cast<uint8_t>((uint64_t{value} * 255 + maximum / 2) / maximum);
    }
    int shift;
    uint32_t maximum;
};

uint32_t ReadPixel(const uint8_t* p, int bytes, bool msbFirst) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // Takes the most significant byte first in either order: bytes 34 12 with msbFirst false
        // give 0x1234.
        const int byteIndex = msbFirst ? i : bytes - 1 - i;
        value = (value << 8) | p[byteIndex];
    }
    return value;
}

void ConvertNativeRgb32(const uint8_t* source, int width, Color32* target) {
    // Four pixels a step, in one vector register: the loop runs at the speed of memory.
    using FourPixels = uint32_t __attribute__((vector_size(16)));
    constexpr FourPixels kOpaqueFour = {kOpaque, kOpaque, kOpaque, kOpaque};
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        FourPixels pixels;
        std::memcpy(&pixels, source + 4 * x, sizeof pixels);
        pixels |= kOpaqueFour;
        std::memcpy(target + x, &pixels, sizeof pixels);
    }
    // The up to three pixels left over: a width of 10 leaves 8 and 9.
    for (; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, source + 4 * x, 4);
        target[x] = pixel | kOpaque;
    }
}

void ConvertByMasks(const PixelFormat& f, const uint8_t* source, int width, Color32* target) {
    const Channel red(f.redMask), green(f.greenMask), blue(f.blueMask);
    const int bytes = f.bitsPerPixel / 8;
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = ReadPixel(source + x * bytes, bytes, f.mostSignificantByteFirst);
        target[x] = MakeColor32(red.Of(pixel), green.Of(pixel), blue.Of(pixel));
    }
}

}  // namespace

bool IsConvertible(const PixelFormat& f) {
    const bool knownSize = f.bitsPerPixel == 16 || f.bitsPerPixel == 24 || f.bitsPerPixel == 32;
    return knownSize && f.redMask != 0 && f.greenMask != 0 && f.blueMask != 0;
}

void ConvertRow(const PixelFormat& format, const uint8_t* source, int width, Color32* target) {
    if (IsNativeRgb32(format))
        ConvertNativeRgb32(source, width, target);
    else
        ConvertByMasks(format, source, width, target);
}
