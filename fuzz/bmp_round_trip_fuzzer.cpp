// BMP: a picture of any size and content saved by SaveAsBmp and read back field by field:
// a 14-byte file header and a 40-byte info header with the right sizes, 32 bits per
// pixel, no compression, rows bottom-up, each pixel blue, green, red and 255.
#include "FuzzSupport.h"
#include "output/PictureWriters.h"

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}
uint16_t Read16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const Bitmap32 picture = PictureFrom(input);
    SaveAsBmp(picture, ScratchFile());
    const std::vector<uint8_t> file = ReadWholeFile(ScratchFile());

    const auto width = static_cast<uint32_t>(picture.Width());
    const auto height = static_cast<uint32_t>(picture.Height());
    const size_t pixelBytes = size_t{width} * height * 4;
    FUZZ_CHECK(file.size() == 54 + pixelBytes);
    FUZZ_CHECK(file[0] == 'B' && file[1] == 'M');
    FUZZ_CHECK(Read32(file, 2) == file.size() && Read32(file, 10) == 54);
    FUZZ_CHECK(Read32(file, 14) == 40 && Read32(file, 18) == width && Read32(file, 22) == height);
    FUZZ_CHECK(Read16(file, 26) == 1 && Read16(file, 28) == 32);
    FUZZ_CHECK(Read32(file, 30) == 0 && Read32(file, 34) == pixelBytes);
    for (uint32_t row = 0; row < height; ++row) {
        const size_t at = 54 + size_t{row} * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            const Color32 c =
                picture.Pixel(static_cast<int>(x), static_cast<int>(height - 1 - row));
            const uint8_t* p = &file[at + size_t{x} * 4];
            FUZZ_CHECK(p[0] == BlueOf(c) && p[1] == GreenOf(c) && p[2] == RedOf(c) && p[3] == 255);
        }
    }
    return 0;
}
