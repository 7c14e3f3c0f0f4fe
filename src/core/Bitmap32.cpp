#include "core/Bitmap32.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace {

// Pictures larger than this many bytes are refused before any allocation is tried;
// 4 GiB holds a 16384 x 16384 desktop (1 GiB) with room to spare.
constexpr int64_t kMaxPictureBytes = int64_t{4} << 30;

}  // namespace

PictureTooLarge::PictureTooLarge(int64_t width, int64_t height)
    : std::runtime_error("Not enough memory for a picture of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels.") {}

Bitmap32::Bitmap32(int64_t width, int64_t height) { SetSize(width, height); }

void Bitmap32::SetSize(int64_t width, int64_t height) {
    width = std::max<int64_t>(width, 0);
    height = std::max<int64_t>(height, 0);
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max() ||
        (width != 0 && height > kMaxPictureBytes / int64_t{sizeof(Color32)} / width)) {
        throw PictureTooLarge(width, height);
    }
    std::vector<Color32> pixels;
    try {
        pixels.assign(static_cast<size_t>(width * height), 0);
    } catch (const std::bad_alloc&) {
        throw PictureTooLarge(width, height);
    }
    pixels_ = std::move(pixels);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

void Bitmap32::Fill(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void Bitmap32::MakeOpaque() {
    for (Color32& p : pixels_) p |= 0xFF000000u;
}
