// PNG: a picture of any size and content, encoded with any valid settings (pieces of 64
// bytes and up, one to four threads, any level) or by SaveAsPng as the Save command does,
// decoded by libpng (every CRC and the zlib stream checked) and compared pixel for pixel.
#include "FuzzSupport.h"
#include "LibpngReference.h"
#include "output/PictureWriters.h"
#include "output/PngEncoder.h"

namespace {

class MemoryStream : public OutputStream {
public:
    void Write(std::span<const uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> EncodeWithSettingsFrom(FuzzedDataProvider& input, Bitmap32& picture) {
    PngEncoder png;
    png.SetCompressionLevel(input.ConsumeIntegralInRange(0, 9));
    png.SetDeflatePieceSize(
        input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange<size_t>(64, 1 << 18));
    png.SetCompressionThreads(input.ConsumeIntegralInRange(1u, 4u));
    png.SetMaxIdatSize(input.ConsumeIntegralInRange(0, 1 << 20));
    picture = PictureFrom(input);
    png.Assign(picture);
    MemoryStream stream;
    png.SaveToStream(stream);
    return stream.bytes_;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Bitmap32 picture;
    std::vector<uint8_t> file;
    if (input.ConsumeBool()) {
        file = EncodeWithSettingsFrom(input, picture);
    } else {
        picture = PictureFrom(input);
        SaveAsPng(picture, ScratchFile());
        file = ReadWholeFile(ScratchFile());
    }
    const DecodedPng decoded = DecodePngWithLibpng(file);
    if (!decoded.error.empty()) std::fprintf(stderr, "libpng: %s\n", decoded.error.c_str());
    FUZZ_CHECK(decoded.error.empty());
    FUZZ_CHECK(decoded.width == picture.Width() && decoded.height == picture.Height());
    FUZZ_CHECK(decoded.rgb == RgbBytesOf(picture));
    return 0;
}
