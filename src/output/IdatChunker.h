#pragma once

#include "output/OutputStream.h"
#include "output/PngChunk.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Cuts the zlib stream of a PNG image into IDAT chunks: every chunk carries exactly the
// chunk size in bytes, except the last, which carries the rest (1 byte or more).
class IdatChunker {
public:
    IdatChunker(OutputStream& stream, size_t chunkSize);

    // The free part of the chunk being filled: never empty. A compressor may write into it
    // directly and then report how much it wrote with Filled.
    std::span<uint8_t> FreeSpace() { return Data().subspan(used_); }
    void Filled(size_t count);
    void Append(std::span<const uint8_t> bytes);
    // Writes what is left as the last chunk.
    void Finish();

private:
    std::span<uint8_t> Data() { return std::span(chunk_).subspan(kChunkHeadSize, chunkSize_); }
    void WriteChunkOf(size_t dataSize);

    OutputStream& stream_;
    size_t chunkSize_;
    std::vector<uint8_t> chunk_;  // head, chunkSize_ bytes of data, tail: written at once
    size_t used_ = 0;
};
