#pragma once

#include "output/OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class PngEncoder;

// A chunk as the PNG standard lays it out: the data length (big-endian), the four type
// letters, the data, and the CRC-32 of the type letters and the data.
constexpr size_t kChunkHeadSize = 8;  // length and type
constexpr size_t kChunkTailSize = 4;  // CRC

// Fills in the head and the tail of a chunk whose data already sits between them; the
// span holds all three.
void FrameChunk(std::string_view type, std::span<uint8_t> chunk);

// Writes one chunk with a single write to the stream.
void WriteChunk(OutputStream& stream, std::string_view type, std::span<const uint8_t> data);

// A chunk of a PNG file, owned by its PngEncoder: a four-letter type and a data block.
class PngChunk {  // TChunk
public:
    explicit PngChunk(const PngEncoder& owner) : owner_(owner) {}
    virtual ~PngChunk() = default;
    PngChunk(const PngChunk&) = delete;
    PngChunk& operator=(const PngChunk&) = delete;

    virtual std::string_view Type() const = 0;  // GetName
    // Writes the chunk with its data block.
    virtual void SaveToStream(OutputStream& stream) const;

protected:
    const PngEncoder& Owner() const { return owner_; }
    std::vector<uint8_t> data_;

private:
    const PngEncoder& owner_;
};
