/*
 * Generates test pictures by arithmetic alone, so the same size and seed give the same pixels on
 * each run. The screenshot-like picture is painted in layers, later ones covering earlier ones:
 * wallpaper, panel, windows with text, then a photo region. One random generator is passed by
 * reference through these steps, so adding, removing or reordering a draw changes everything
 * painted after it.
 */
#include "TestPictures.h"

#include <algorithm>

namespace {

// A xorshift generator: from state 1 the first Next() gives 270369. State 0 would yield 0 forever.
struct Random {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// Clips to the picture. With a width of 100, a rectangle from 120 to 150 gets right = 100, and the
// std::max in the fill makes that an empty range instead of a reversed one.
void FillRect(Bitmap32& p, int left, int top, int right, int bottom, Color32 c) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, p.Width());
    bottom = std::min(bottom, p.Height());
    for (int y = top; y < bottom; ++y)
        std::fill(p.Row(y) + left, p.Row(y) + std::max(left, right), c);
}

// A font of a few dozen glyphs of 6 x 10 pixels, anti-aliased: each pixel is paper (0),
// ink (1) or one of two edge shades.
struct Font {
    static constexpr int kGlyphs = 64;
    uint8_t shade[kGlyphs][10][6];

    explicit Font(Random& rnd) {
        for (auto& glyph : shade)
            for (auto& row : glyph)
                for (uint8_t& s : row) {
                    // Of eight equally likely values, 0 to 3 give paper, 4 and 5 ink, 6 and 7 the
                    // edge shades 2 and 3.
                    const uint32_t r = rnd.Next() % 8;
                    s = static_cast<uint8_t>(r < 4 ? 0 : r < 6 ? 1 : r - 4);
                }
    }
};

// Lines of text: glyphs of the font in random order, with spaces between words; a line
// fills 40 to 100 % of the width.
void DrawGlyphLines(Bitmap32& p, Random& rnd, const Font& font, int left, int top, int right,
                    int bottom) {
    static constexpr Color32 kShades[] = {0, MakeColor32(30, 30, 40), MakeColor32(110, 110, 118),
                                          MakeColor32(190, 190, 194)};
    // Lines are 16 pixels apart and glyphs 10 high; the bound keeps a line's last row above the
    // bottom edge.
    for (int line = top + 6; line + 12 < bottom; line += 16) {
        // For an area 500 wide, the line ends 200 to 500 pixels from the left.
        const int end = left + (right - left) * static_cast<int>(40 + rnd.Next() % 61) / 100;
        for (int x = left + 6; x + 7 < end;) {
            if (rnd.Next() % 9 == 0) {  // a space between words
                x += 5;
                continue;
            }
            const auto& glyph = font.shade[rnd.Next() % Font::kGlyphs];
            // Paper pixels are skipped, so the background shows through. Pixels are written
            // without clipping, so the caller must pass an area inside the picture.
            for (int gy = 0; gy < 10; ++gy)
                for (int gx = 0; gx < 6; ++gx)
                    if (glyph[gy][gx] != 0) p.Pixel(x + gx, line + gy) = kShades[glyph[gy][gx]];
            x += 7;
        }
    }
}

// A photo used as wallpaper: smooth colour with a little grain in runs of a few pixels.
void DrawWallpaper(Bitmap32& p, Random& rnd) {
    const int w = std::max(1, p.Width()), h = std::max(1, p.Height());
    int grain = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            // A new grain of -1, 0 or 1 every 8 pixels leaves short runs of equal or nearly equal
            // colour.
            if (x % 8 == 0) grain = static_cast<int>(rnd.Next() % 3) - 1;
            p.Pixel(x, y) = MakeColor32(
                static_cast<uint8_t>(std::clamp(40 + 60 * y / h + grain, 0, 255)),
                static_cast<uint8_t>(std::clamp(90 + 50 * x / w + grain, 0, 255)),
                static_cast<uint8_t>(std::clamp(150 + 60 * (x + y) / (w + h) + grain, 0, 255)));
        }
}

}  // namespace

Bitmap32 MakeScreenshotLikePicture(int width, int height, uint32_t seed) {
    Bitmap32 p(width, height);
    Random rnd{seed * 2654435761u + 1};
    DrawWallpaper(p, rnd);
    const Font font(rnd);
    FillRect(p, 0, height - 40, width, height, MakeColor32(40, 40, 48));  // panel
    // Windows: a title bar and a light client area full of text.
    const int windows = 6;
    for (int i = 0; i < windows; ++i) {
        // At a width of 900, left is 0 to 599 and the window 300 to 524 wide, so it can run past
        // the right edge.
        const int left = static_cast<int>(rnd.Next() % std::max(1, width * 2 / 3));
        const int top = static_cast<int>(rnd.Next() % std::max(1, height * 2 / 3));
        const int right = left + width / 3 + static_cast<int>(rnd.Next() % std::max(1, width / 4));
        const int bottom =
            top + height / 3 + static_cast<int>(rnd.Next() % std::max(1, height / 4));
        FillRect(p, left, top, right, top + 24, MakeColor32(70, 90, 130));
        FillRect(p, left, top + 24, right, bottom, MakeColor32(246, 246, 244));
        // FillRect clips for itself, but DrawGlyphLines does not, so the area is clamped here.
        DrawGlyphLines(p, rnd, font, std::max(left, 0), top + 24, std::min(right, width),
                       std::min(bottom, height));
    }
    // A photo-like region in the lower left: smooth colour with a little noise.
    const int photoRight = width / 3, photoTop = height / 2;
    // Stops above the 40 rows of the panel; at heights of 80 or less the region is empty.
    for (int y = photoTop; y < height - 40; ++y)
        for (int x = 0; x < photoRight; ++x) {
            // One noise value from -10 to 10 shifts all three channels, tripled in blue, which
            // ranges from 90 to 150.
            const int n = static_cast<int>(rnd.Next() % 21) - 10;
            p.Pixel(x, y) = MakeColor32(
                static_cast<uint8_t>(std::clamp(x * 255 / std::max(1, photoRight) + n, 0, 255)),
                static_cast<uint8_t>(
                    std::clamp((y - photoTop) * 200 / std::max(1, height / 2) + n, 0, 255)),
                static_cast<uint8_t>(std::clamp(120 + n * 3, 0, 255)));
        }
    p.MakeOpaque();
    return p;
}

Bitmap32 MakePatternPicture(int width, int height) {
    Bitmap32 p(width, height);
    // The casts wrap at 256: x = 37 gives 259, stored as 3. Since 7 and 13 are odd, red and green
    // run through all 256 values before repeating, so a shifted or swapped row or column shows up.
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
