#pragma once

#include "output/PngChunk.h"

#include <cstdint>

class Bitmap32;

// The header, which also refers to the image: 8-bit truecolour (RGB), taken from a
// Bitmap32 whose fourth byte is dropped. The picture is not copied; it must outlive
// the save.
class IhdrChunk : public PngChunk {  // TChunkIHDR
public:
    static constexpr uint8_t kBitDepth = 8;
    static constexpr uint8_t kColourTypeTruecolour = 2;
    static constexpr uint8_t kCompressionMethodDeflate = 0;
    static constexpr uint8_t kFilterMethodAdaptive = 0;

    IhdrChunk(const PngEncoder& owner, const Bitmap32& image);

    std::string_view Type() const override { return "IHDR"; }
    void SaveToStream(OutputStream& stream) const override;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    const Bitmap32& Image() const { return image_; }

private:
    const Bitmap32& image_;
    uint32_t width_;
    uint32_t height_;
};
