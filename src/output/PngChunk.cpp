/*
 * Frames data as PNG chunks and supplies the default save, which writes the chunk's own data
 * block.
 */
#include "output/PngChunk.h"

#include "output/ByteOrder.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <cassert>

namespace {

uint32_t Crc32(uint32_t crc, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return crc;  // zlib's crc32 takes a null pointer as "start again"
    return static_cast<uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

void WriteChunk(OutputStream& stream, std::string_view type, std::span<const uint8_t> data) {
    // PNG limits a chunk's length to 2^31 - 1, which also fits zlib's uInt length.
    assert(type.size() == 4 && data.size() <= 0x7FFFFFFFu);
    const std::span typeBytes(reinterpret_cast<const uint8_t*>(type.data()), 4);
    std::array<uint8_t, 8> head{};
    PutBigEndian32(head.data(), static_cast<uint32_t>(data.size()));
    std::copy(typeBytes.begin(), typeBytes.end(), head.begin() + 4);
    std::array<uint8_t, 4> crc{};
    // The type's CRC is the start value for the data, giving one CRC over both; the length is left
    // out of it.
    PutBigEndian32(crc.data(), Crc32(Crc32(0, typeBytes), data));
    stream.Write(head);
    stream.Write(data);
    stream.Write(crc);
}

void PngChunk::SaveToStream(OutputStream& stream) const { WriteChunk(stream, Type(), data_); }
