#include "core/Bitmap32.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>

namespace {

// Pictures larger than this many bytes are refused before any allocation is tried;
// 4 GiB holds a 16384 x 16384 desktop (1 GiB) with room to spare.
constexpr int64_t kMaxPictureBytes = int64_t{4} << 30;

// The memory KeepMemoryForReuse holds, shared by every thread.
std::mutex keptMemoryLock;

}  // namespace

PictureTooLarge::PictureTooLarge(int64_t width, int64_t height)
    : std::runtime_error("Not enough memory for a picture of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels.") {}

Bitmap32::Bitmap32(int64_t width, int64_t height) { SetSize(width, height); }

void Bitmap32::SetSize(int64_t width, int64_t height) {
    SetSizeForOverwrite(width, height);
    Fill(0);
}

void Bitmap32::SetSizeForOverwrite(int64_t width, int64_t height) {
    width = std::max<int64_t>(width, 0);
    height = std::max<int64_t>(height, 0);
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max() ||
        (width != 0 && height > kMaxPictureBytes / int64_t{sizeof(Color32)} / width)) {
        throw PictureTooLarge(width, height);
    }
    const auto count = static_cast<size_t>(width * height);
    if (count != pixels_.size()) {
        Pixels pixels = TakeKeptMemory(count);
        try {
            pixels.resize(count);  // nothing to do when the kept memory has the size
        } catch (const std::bad_alloc&) {
            throw PictureTooLarge(width, height);
        }
        pixels_ = std::move(pixels);
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

void Bitmap32::KeepMemoryForReuse(Bitmap32&& picture) {
    Pixels memory = std::move(picture.pixels_);
    picture = Bitmap32();
    const std::lock_guard lock(keptMemoryLock);
    std::swap(KeptMemory(), memory);  // the memory kept before goes with `memory`
}

Bitmap32::Pixels& Bitmap32::KeptMemory() {
    static Pixels kept;
    return kept;
}

Bitmap32::Pixels Bitmap32::TakeKeptMemory(size_t count) {
    const std::lock_guard lock(keptMemoryLock);
    if (KeptMemory().size() != count) return {};
    return std::exchange(KeptMemory(), Pixels());
}

void Bitmap32::Fill(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void Bitmap32::MakeOpaque() {
    for (Color32& p : pixels_) p |= 0xFF000000u;
}
