#pragma once

#include "output/OutputStream.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class Bitmap32;
class TPNGObject;

// Writes one chunk as the PNG standard lays it out: the data length (big-endian), the
// four type letters, the data, and the CRC-32 of the type letters and the data.
void WriteChunk(OutputStream& stream, std::string_view type, std::span<const uint8_t> data);

// A chunk of a PNG file, owned by its TPNGObject: a four-letter type and a data block.
class TChunk {
public:
    explicit TChunk(const TPNGObject& owner) : owner_(owner) {}
    virtual ~TChunk() = default;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    virtual std::string_view GetName() const = 0;
    // Writes the chunk with its data block.
    virtual void SaveToStream(OutputStream& stream) const;

protected:
    const TPNGObject& Owner() const { return owner_; }
    std::vector<uint8_t> data_;

private:
    const TPNGObject& owner_;
};

// The header, which also refers to the image: 8-bit truecolour (RGB), taken from a
// Bitmap32 whose fourth byte is dropped. The picture is not copied; it must outlive
// the save.
class TChunkIHDR : public TChunk {
public:
    static constexpr uint8_t kBitDepth = 8;
    static constexpr uint8_t kColourTypeTruecolour = 2;
    static constexpr uint8_t kCompressionMethodDeflate = 0;
    static constexpr uint8_t kFilterMethodAdaptive = 0;

    TChunkIHDR(const TPNGObject& owner, const Bitmap32& image);

    std::string_view GetName() const override { return "IHDR"; }
    void SaveToStream(OutputStream& stream) const override;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    const Bitmap32& Image() const { return image_; }

private:
    const Bitmap32& image_;
    uint32_t width_;
    uint32_t height_;
};

// The image data: every row filtered, all rows in one zlib stream that is cut into IDAT
// chunks of MaxIdatSize bytes (the last one shorter). The file grows while the image is
// compressed; nothing of image size is held.
class TChunkIDAT : public TChunk {
public:
    using TChunk::TChunk;
    std::string_view GetName() const override { return "IDAT"; }
    void SaveToStream(OutputStream& stream) const override;
};

// The end of the file: no data.
class TChunkIEND : public TChunk {
public:
    using TChunk::TChunk;
    std::string_view GetName() const override { return "IEND"; }
};
