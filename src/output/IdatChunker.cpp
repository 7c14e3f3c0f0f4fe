#include "output/IdatChunker.h"

#include <algorithm>

IdatChunker::IdatChunker(OutputStream& stream, size_t chunkSize)
    : stream_(stream), chunkSize_(chunkSize), chunk_(kChunkHeadSize + chunkSize + kChunkTailSize) {}

void IdatChunker::Filled(size_t count) {
    used_ += count;
    if (used_ == chunkSize_) {
        WriteChunkOf(used_);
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
    if (used_ > 0) WriteChunkOf(used_);
    used_ = 0;
}

// The tail goes right after the data: a last, shorter chunk is framed where it ends.
void IdatChunker::WriteChunkOf(size_t dataSize) {
    const std::span<uint8_t> chunk =
        std::span(chunk_).first(kChunkHeadSize + dataSize + kChunkTailSize);
    FrameChunk("IDAT", chunk);
    stream_.Write(chunk);
}
