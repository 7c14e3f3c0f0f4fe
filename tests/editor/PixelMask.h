#pragma once

#include "core/Bitmap32.h"

#include <string>
#include <vector>

// A picture as rows of characters, so a test can state the expected pixels as a small
// drawing: '#' where `marked` holds, '.' where `unmarked` holds, '?' anywhere else.
template <typename Marked, typename Unmarked>
std::vector<std::string> MaskOf(const Bitmap32& picture, Marked marked, Unmarked unmarked) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x) {
            const Color32 c = picture.Pixel(x, y);
            row += marked(x, y, c) ? '#' : unmarked(x, y, c) ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// '#' where the pixel is `ink`, '.' where it is `ground`.
inline std::vector<std::string> InkMask(const Bitmap32& picture, Color32 ink, Color32 ground) {
    return MaskOf(
        picture, [ink](int, int, Color32 c) { return c == ink; },
        [ground](int, int, Color32 c) { return c == ground; });
}

// '#' where the pixel differs from `original` by an XOR with white, '.' where unchanged.
inline std::vector<std::string> XorMask(const Bitmap32& picture, const Bitmap32& original) {
    return MaskOf(
        picture, [&](int x, int y, Color32 c) { return c == (original.Pixel(x, y) ^ 0x00FFFFFFu); },
        [&](int x, int y, Color32 c) { return c == original.Pixel(x, y); });
}
