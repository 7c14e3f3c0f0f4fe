#include "output/PngChunk.h"

#include "output/ByteOrder.h"

#include <zlib.h>
#include <algorithm>
#include <cassert>
#include <vector>

void FrameChunk(std::string_view type, std::span<uint8_t> chunk) {
    assert(type.size() == 4 && chunk.size() >= kChunkHeadSize + kChunkTailSize);
    const size_t dataSize = chunk.size() - kChunkHeadSize - kChunkTailSize;
    assert(dataSize <= 0x7FFFFFFFu);
    PutBigEndian32(chunk.data(), static_cast<uint32_t>(dataSize));
    std::copy(type.begin(), type.end(), chunk.begin() + 4);
    const std::span<const uint8_t> typeAndData = chunk.subspan(4, 4 + dataSize);
    const auto crc = crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size()));
    PutBigEndian32(chunk.data() + kChunkHeadSize + dataSize, static_cast<uint32_t>(crc));
}

void WriteChunk(OutputStream& stream, std::string_view type, std::span<const uint8_t> data) {
    std::vector<uint8_t> chunk(kChunkHeadSize + data.size() + kChunkTailSize);
    std::copy(data.begin(), data.end(), chunk.begin() + kChunkHeadSize);
    FrameChunk(type, chunk);
    stream.Write(chunk);
}

void PngChunk::SaveToStream(OutputStream& stream) const { WriteChunk(stream, Type(), data_); }
