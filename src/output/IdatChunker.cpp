/*
 * Collects compressed bytes in one fixed buffer and writes it out as an IDAT chunk whenever it is
 * full.
 */
#include "output/IdatChunker.h"

#include "output/PngChunk.h"

#include <algorithm>

IdatChunker::IdatChunker(OutputStream& stream, size_t chunkSize)
    : stream_(stream), buffer_(chunkSize) {}

// The count must not exceed FreeSpace(). Emptying at once when full is what keeps FreeSpace() from
// being empty.
void IdatChunker::Filled(size_t count) {
    used_ += count;
    if (used_ == buffer_.size()) {
        WriteChunk(stream_, "IDAT", buffer_);
        used_ = 0;
    }
}

// With chunk size 10 and 7 bytes held, appending 8 writes one chunk and keeps 5.
void IdatChunker::Append(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const std::span<uint8_t> space = FreeSpace();
        const size_t count = std::min(space.size(), bytes.size());
        std::copy_n(bytes.begin(), count, space.begin());
        Filled(count);
        bytes = bytes.subspan(count);
    }
}

void IdatChunker::Finish() {
    if (used_ > 0) WriteChunk(stream_, "IDAT", std::span(buffer_).first(used_));
    used_ = 0;
}
