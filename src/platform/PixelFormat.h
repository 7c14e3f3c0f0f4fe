#pragma once

#include "core/Bitmap32.h"

#include <cstdint>

// How a display stores the pixels of an image it hands out: the bits of one pixel, the
// byte order of multi-byte pixels and where red, green and blue sit in the pixel value.
struct PixelFormat {
    int bitsPerPixel = 32;  // 16, 24 or 32
    bool mostSignificantByteFirst = false;
    uint32_t redMask = 0xFF0000;
    uint32_t greenMask = 0x00FF00;
    uint32_t blueMask = 0x0000FF;
};

// Whether ConvertRow can read pixels of this format.
bool IsConvertible(const PixelFormat& format);

// Converts one row of `width` pixels into opaque colours; channels of fewer than 8 bits
// are widened so that their largest value becomes 255.
void ConvertRow(const PixelFormat& format, const uint8_t* source, int width, Color32* target);
