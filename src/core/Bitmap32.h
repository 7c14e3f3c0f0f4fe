#pragma once

#include "core/PictureAllocator.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A colour in the picture's pixel layout: 0xAARRGGBB, so the bytes in memory read
// blue, green, red, alpha (the layout of QImage::Format_RGB32).
using Color32 = uint32_t;

constexpr Color32 MakeColor32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return (Color32{alpha} << 24) | (Color32{red} << 16) | (Color32{green} << 8) | Color32{blue};
}
constexpr uint8_t RedOf(Color32 c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t GreenOf(Color32 c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOf(Color32 c) { return static_cast<uint8_t>(c); }
constexpr uint8_t AlphaOf(Color32 c) { return static_cast<uint8_t>(c >> 24); }

// Raised when a picture of the requested size cannot be held in memory.
class PictureTooLarge : public std::runtime_error {
public:
    PictureTooLarge(int64_t width, int64_t height);
};

// The picture every command works on: 32 bits per pixel, rows top to bottom with no
// padding. It is empty when its width or its height is 0. Copies are deep.
class Bitmap32 {
public:
    Bitmap32() = default;
    // A picture of the given size with every pixel 0 (black, alpha 0). Negative sizes
    // count as 0; a size whose bytes do not fit in memory raises PictureTooLarge.
    Bitmap32(int64_t width, int64_t height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    Color32* Bits() { return pixels_.data(); }
    const Color32* Bits() const { return pixels_.data(); }
    Color32* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const Color32* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    Color32& Pixel(int x, int y) { return Row(y)[x]; }
    Color32 Pixel(int x, int y) const { return Row(y)[x]; }
    size_t ByteCount() const { return pixels_.size() * sizeof(Color32); }

    // Sizes the picture with every pixel 0, as the constructor does.
    void SetSize(int64_t width, int64_t height);
    // Sizes the picture and leaves its pixels undefined, for a caller that writes every
    // one of them next. Keeps the memory when the size stays the same.
    void SetSizeForOverwrite(int64_t width, int64_t height);
    // Keeps the picture's memory back for the next picture sized to the same number of
    // pixels, which then needs no fresh memory (nothing to fault in, nothing to clear).
    // One picture's memory is kept at a time: keeping another frees the one before.
    static void KeepMemoryForReuse(Bitmap32&& picture);
    // Frees the memory kept, if no picture took it.
    static void ReleaseKeptMemory() { KeepMemoryForReuse(Bitmap32()); }

    void Fill(Color32 color);
    // Sets the alpha byte of every pixel to 255.
    void MakeOpaque();

    friend bool operator==(const Bitmap32&, const Bitmap32&) = default;

private:
    using Pixels = std::vector<Color32, PictureAllocator<Color32>>;
    // The kept memory if it holds `count` pixels; nothing otherwise.
    static Pixels TakeKeptMemory(size_t count);
    static Pixels& KeptMemory();

    int width_ = 0;
    int height_ = 0;
    Pixels pixels_;
};
