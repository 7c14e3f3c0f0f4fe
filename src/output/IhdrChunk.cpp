/*
 * Builds the 13-byte PNG header from the size of the picture, fixed format constants and the
 * encoder's interlace setting, and sends it out through WriteChunk.
 */
#include "output/IhdrChunk.h"

#include "core/Bitmap32.h"
#include "output/ByteOrder.h"
#include "output/PngEncoder.h"

#include <array>

// The size is read once here, while the picture itself stays a reference.
IhdrChunk::IhdrChunk(const PngEncoder& owner, const Bitmap32& image)
    : PngChunk(owner),
      image_(image),
      width_(static_cast<uint32_t>(image.Width())),
      height_(static_cast<uint32_t>(image.Height())) {}

void IhdrChunk::SaveToStream(OutputStream& stream) const {
    // Two 4-byte numbers and five single bytes; a width of 1920 is stored as 00 00 07 80.
    std::array<uint8_t, 13> data{};
    PutBigEndian32(&data[0], width_);                            // width in pixels
    PutBigEndian32(&data[4], height_);                           // height in pixels
    data[8] = kBitDepth;                                         // bits per sample
    data[9] = kColourTypeTruecolour;                             // colour type: RGB
    data[10] = kCompressionMethodDeflate;                        // compression method
    data[11] = kFilterMethodAdaptive;                            // filter method
    data[12] = static_cast<uint8_t>(Owner().InterlaceMethod());  // interlace method
    WriteChunk(stream, Type(), data);
}
