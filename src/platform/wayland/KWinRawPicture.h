#pragma once

#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <span>

// How KWin lays out the raw pixels of a shot it writes into our pipe, as its reply
// describes them: a QImage format number, the size in pixels and the bytes per row.
struct KWinPixelLayout {
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;

    // The bytes the pipe carries for this layout.
    size_t ByteCount() const { return size_t{stride} * height; }
};

// The picture that the bytes hold, opaque. Throws std::runtime_error, in words for the
// user, when the bytes are fewer than the layout needs or the format is unknown.
Bitmap32 PictureFromKWinPixels(const KWinPixelLayout& layout, std::span<const uint8_t> bytes);
