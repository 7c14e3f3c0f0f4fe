#include "core/Bitmap32.h"
#include "output/AtomicFileWriter.h"
#include "output/ByteOrder.h"
#include "output/PictureWriters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kFileHeaderSize = 14;  // BITMAPFILEHEADER
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint64_t kBytesPerPixel = 4;
constexpr size_t kBlockBytes = size_t{1} << 20;  // rows go to the file in blocks of this size

using Header = std::array<uint8_t, kPixelOffset>;

// A Color32 in memory is already a BMP pixel: blue, green, red, fourth byte.
static_assert(std::endian::native == std::endian::little);

Header MakeHeader(int32_t width, int32_t height, uint32_t pixelBytes) {
    Header h{};
    h[0] = 'B';  // file type
    h[1] = 'M';
    PutLittleEndian32(&h[2], kPixelOffset + pixelBytes);  // file size
    PutLittleEndian32(&h[10], kPixelOffset);              // offset of the pixels
    PutLittleEndian32(&h[14], kInfoHeaderSize);           // size of the info header
    PutLittleEndian32(&h[18], static_cast<uint32_t>(width));
    PutLittleEndian32(&h[22], static_cast<uint32_t>(height));  // positive: bottom row first
    PutLittleEndian16(&h[26], 1);                              // planes
    PutLittleEndian16(&h[28], 32);                             // bits per pixel
    PutLittleEndian32(&h[30], 0);                              // compression: BI_RGB
    PutLittleEndian32(&h[34], pixelBytes);                     // size of the pixels
    // Resolution (0: not given), colours used and important colours stay 0.
    return h;
}

// Rows bottom-up; the fourth byte is 255 whatever the picture's alpha, so readers that
// take it for alpha show the picture opaque.
void WritePixels(const Bitmap32& picture, AtomicFileWriter& file) {
    const auto width = static_cast<size_t>(picture.Width());
    const size_t rowsPerBlock = std::max<size_t>(1, kBlockBytes / (width * kBytesPerPixel));
    std::vector<Color32> block(rowsPerBlock * width);
    for (int y = picture.Height() - 1; y >= 0;) {
        Color32* out = block.data();
        for (size_t n = 0; n < rowsPerBlock && y >= 0; ++n, --y) {
            const Color32* row = picture.Row(y);
            for (size_t x = 0; x < width; ++x) *out++ = row[x] | 0xFF000000u;
        }
        file.Write(std::span(reinterpret_cast<const uint8_t*>(block.data()),
                             static_cast<size_t>(out - block.data()) * sizeof(Color32)));
    }
}

}  // namespace

void SaveAsBmp(const Bitmap32& picture, const std::string& path) try {
    if (picture.Empty()) throw SaveError(path, "The picture is empty");
    const uint64_t pixelBytes = uint64_t{static_cast<uint32_t>(picture.Width())} *
                                static_cast<uint32_t>(picture.Height()) * kBytesPerPixel;
    if (pixelBytes > std::numeric_limits<uint32_t>::max() - kPixelOffset)
        throw SaveError(path, "The picture is too large for a BMP file");
    AtomicFileWriter file(path);
    file.Write(MakeHeader(picture.Width(), picture.Height(), static_cast<uint32_t>(pixelBytes)));
    WritePixels(picture, file);
    file.Commit();
} catch (...) {
    RethrowAsSaveError(path);
}
