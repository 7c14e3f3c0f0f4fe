/*
 * Writes the chunks of a PNG file: each kind prepares its data, and WriteChunk adds length, type
 * and CRC. The header holds a reference to the picture, and the image data chunk reaches it
 * through its owner's header. Compressed data passes through an IdatChunker, so one image data
 * object can produce many chunks in the file.
 */
#include "output/PngChunks.h"

#include "core/Bitmap32.h"
#include "output/ByteOrder.h"
#include "output/IdatChunker.h"
#include "output/PngDeflate.h"
#include "output/PngObject.h"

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
    // The type must be four letters, since exactly four bytes are read from it below.
    assert(type.size() == 4 && data.size() <= 0x7FFFFFFFu);
    const std::span typeBytes(reinterpret_cast<const uint8_t*>(type.data()), 4);
    std::array<uint8_t, 8> head{};
    PutBigEndian32(head.data(), static_cast<uint32_t>(data.size()));
    std::copy(typeBytes.begin(), typeBytes.end(), head.begin() + 4);
    std::array<uint8_t, 4> crc{};
    // The inner call starts from 0 over the type, the outer one continues over the data. With no
    // data the result is the CRC of the type alone.
    PutBigEndian32(crc.data(), Crc32(Crc32(0, typeBytes), data));
    stream.Write(head);
    stream.Write(data);
    stream.Write(crc);
}

// Enough for a chunk whose content is just data_; with data_ empty, 12 bytes are written: 8 of
// head and 4 of CRC.
void TChunk::SaveToStream(OutputStream& stream) const { WriteChunk(stream, GetName(), data_); }

TChunkIHDR::TChunkIHDR(const TPNGObject& owner, const Bitmap32& image)
    : TChunk(owner),
      image_(image),
      width_(static_cast<uint32_t>(image.Width())),
      height_(static_cast<uint32_t>(image.Height())) {}

void TChunkIHDR::SaveToStream(OutputStream& stream) const {
    // The data block is built here at save time, and data_ stays unused.
    std::array<uint8_t, 13> data{};
    PutBigEndian32(&data[0], width_);                            // width in pixels
    PutBigEndian32(&data[4], height_);                           // height in pixels
    data[8] = kBitDepth;                                         // bits per sample
    data[9] = kColourTypeTruecolour;                             // colour type: RGB
    data[10] = kCompressionMethodDeflate;                        // compression method
    data[11] = kFilterMethodAdaptive;                            // filter method
    data[12] = static_cast<uint8_t>(Owner().InterlaceMethod());  // interlace method
    WriteChunk(stream, GetName(), data);
}

void TChunkIDAT::SaveToStream(OutputStream& stream) const {
    const TPNGObject& png = Owner();
    const PngDeflateJob job{png.Header().Image(), png.Filters(), png.CompressionLevel()};
    IdatChunker idat(stream, static_cast<size_t>(png.MaxIdatSize()));
    // A piece size of 0 selects DeflateRows; any other value goes to DeflateRowsInPieces together
    // with the thread count. Both feed the same chunker.
    if (png.DeflatePieceSize() == 0)
        DeflateRows(job, idat);
    else
        DeflateRowsInPieces(job, png.DeflatePieceSize(), png.CompressionThreads(), idat);
    // Must follow the last compressed byte: it writes the partly filled chunk, or nothing if the
    // stream ended exactly on a chunk boundary.
    idat.Finish();
}
