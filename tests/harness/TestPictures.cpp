#include "TestPictures.h"

#include <algorithm>

namespace {

struct Random {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

void FillRect(Bitmap32& p, int left, int top, int right, int bottom, Color32 c) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, p.Width());
    bottom = std::min(bottom, p.Height());
    for (int y = top; y < bottom; ++y) std::fill(p.Row(y) + left, p.Row(y) + std::max(left, right), c);
}

void DrawGlyphLines(Bitmap32& p, Random& rnd, int left, int top, int right, int bottom) {
    for (int line = top + 6; line + 12 < bottom; line += 16) {
        for (int x = left + 6; x + 7 < right;) {
            if (rnd.Next() % 9 == 0) {  // a space between words
                x += 5;
                continue;
            }
            const uint32_t bits = rnd.Next();
            for (int gy = 0; gy < 10; ++gy)
                for (int gx = 0; gx < 6; ++gx)
                    if ((bits >> ((gy * 3 + gx) % 32)) & 1u)
                        p.Pixel(x + gx, line + gy) = MakeColor32(30, 30, 40);
            x += 7;
        }
    }
}

}  // namespace

Bitmap32 MakeScreenshotLikePicture(int width, int height, uint32_t seed) {
    Bitmap32 p(width, height);
    Random rnd{seed * 2654435761u + 1};
    p.Fill(MakeColor32(58, 110, 165));                                      // desktop
    FillRect(p, 0, height - 40, width, height, MakeColor32(40, 40, 48));  // panel
    // Windows: a title bar and a light client area full of text.
    const int windows = 6;
    for (int i = 0; i < windows; ++i) {
        const int left = static_cast<int>(rnd.Next() % std::max(1, width * 2 / 3));
        const int top = static_cast<int>(rnd.Next() % std::max(1, height * 2 / 3));
        const int right = left + width / 3 + static_cast<int>(rnd.Next() % std::max(1, width / 4));
        const int bottom = top + height / 3 + static_cast<int>(rnd.Next() % std::max(1, height / 4));
        FillRect(p, left, top, right, top + 24, MakeColor32(70, 90, 130));
        FillRect(p, left, top + 24, right, bottom, MakeColor32(246, 246, 244));
        DrawGlyphLines(p, rnd, std::max(left, 0), top + 24, std::min(right, width),
                       std::min(bottom, height));
    }
    // A photo-like region in the lower left: smooth colour with a little noise.
    const int photoRight = width / 3, photoTop = height / 2;
    for (int y = photoTop; y < height - 40; ++y)
        for (int x = 0; x < photoRight; ++x) {
            const int n = static_cast<int>(rnd.Next() % 9) - 4;
            p.Pixel(x, y) = MakeColor32(static_cast<uint8_t>(std::clamp(x * 255 / std::max(1, photoRight) + n, 0, 255)),
                                        static_cast<uint8_t>(std::clamp((y - photoTop) * 200 / std::max(1, height / 2) + n, 0, 255)),
                                        static_cast<uint8_t>(std::clamp(120 + n * 3, 0, 255)));
        }
    p.MakeOpaque();
    return p;
}

Bitmap32 MakePatternPicture(int width, int height) {
    Bitmap32 p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.Pixel(x, y) = MakeColor32(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                                        static_cast<uint8_t>((x ^ y) * 3));
    return p;
}

Bitmap32 MakeNoisePicture(int width, int height, uint32_t seed) {
    Bitmap32 p(width, height);
    Random rnd{seed * 2654435761u + 1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.Pixel(x, y) = rnd.Next();
    return p;
}
