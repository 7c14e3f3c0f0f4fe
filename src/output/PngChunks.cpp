#define ZLIB_CONST
#include "output/PngChunks.h"

#include "editor/Bitmap32.h"
#include "output/PngError.h"
#include "output/PngObject.h"
#include "output/PngRowFilter.h"

#include <array>
#include <cassert>
#include <climits>
#include <zlib.h>

namespace {

constexpr size_t kBytesPerPixel = 3;  // red, green, blue

void PutBigEndian32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

uint32_t Crc32(uint32_t crc, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return crc;  // zlib's crc32 takes a null pointer as "start again"
    return static_cast<uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// One zlib stream whose output leaves in IDAT chunks of exactly the buffer's size; only
// the last chunk is shorter.
class IdatZlibStream {
public:
    IdatZlibStream(OutputStream& stream, int level, int32_t maxIdatSize)
        : stream_(stream), buffer_(static_cast<size_t>(maxIdatSize)) {
        if (deflateInit2(&zs_, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw PngError(PngErrorCode::DeflateInit);
        EmptyBuffer();
    }
    ~IdatZlibStream() { deflateEnd(&zs_); }
    IdatZlibStream(const IdatZlibStream&) = delete;
    IdatZlibStream& operator=(const IdatZlibStream&) = delete;

    void IDATZlibWrite(std::span<const uint8_t> bytes) {
        zs_.next_in = bytes.data();
        zs_.avail_in = static_cast<uInt>(bytes.size());
        while (zs_.avail_in > 0) {
            if (deflate(&zs_, Z_NO_FLUSH) != Z_OK) throw PngError(PngErrorCode::Deflate);
            if (zs_.avail_out == 0) WriteBuffer();
        }
    }

    void FinishIDATZlib() {
        while (true) {
            const int result = deflate(&zs_, Z_FINISH);
            if (result == Z_STREAM_END) break;
            if (result != Z_OK) throw PngError(PngErrorCode::Deflate);
            if (zs_.avail_out == 0) WriteBuffer();
        }
        if (zs_.avail_out < buffer_.size()) WriteBuffer();
    }

private:
    void WriteBuffer() {
        WriteChunk(stream_, "IDAT", std::span(buffer_).first(buffer_.size() - zs_.avail_out));
        EmptyBuffer();
    }
    void EmptyBuffer() {
        zs_.next_out = buffer_.data();
        zs_.avail_out = static_cast<uInt>(buffer_.size());
    }

    OutputStream& stream_;
    std::vector<uint8_t> buffer_;
    z_stream zs_{};
};

struct PixelInfo {
    size_t rowSize;        // bytes of one PNG row, without the filter-type byte
    size_t pixelDistance;  // bytes from one pixel to the same byte of the next
};

PixelInfo GetPixelInfo(const TChunkIHDR& header) {
    const uint64_t rowSize = uint64_t{header.Width()} * kBytesPerPixel;
    // A row and its filter-type byte go to deflate in one piece.
    if (rowSize + 1 > UINT_MAX) throw PngError(PngErrorCode::PictureTooLarge);
    return {static_cast<size_t>(rowSize), kBytesPerPixel};
}

// The picture holds blue, green, red and a fourth byte; a PNG row holds red, green, blue.
void EncodeNonInterlacedRGB8(const Color32* pixels, size_t width, uint8_t* row) {
    for (size_t x = 0; x < width; ++x, row += kBytesPerPixel) {
        const Color32 c = pixels[x];
        row[0] = RedOf(c);
        row[1] = GreenOf(c);
        row[2] = BlueOf(c);
    }
}

void EncodeNonInterlaced(const Bitmap32& image, PngRowFilter& filter, IdatZlibStream& zlib) {
    for (int y = 0; y < image.Height(); ++y) {
        EncodeNonInterlacedRGB8(image.Row(y), static_cast<size_t>(image.Width()),
                                filter.CurrentRow());
        zlib.IDATZlibWrite(filter.FilterToEncode());
    }
}

}  // namespace

void WriteChunk(OutputStream& stream, std::string_view type, std::span<const uint8_t> data) {
    assert(type.size() == 4 && data.size() <= 0x7FFFFFFFu);
    const std::span typeBytes(reinterpret_cast<const uint8_t*>(type.data()), 4);
    std::array<uint8_t, 8> head{};
    PutBigEndian32(head.data(), static_cast<uint32_t>(data.size()));
    std::copy(typeBytes.begin(), typeBytes.end(), head.begin() + 4);
    std::array<uint8_t, 4> crc{};
    PutBigEndian32(crc.data(), Crc32(Crc32(0, typeBytes), data));
    stream.Write(head);
    stream.Write(data);
    stream.Write(crc);
}

void TChunk::SaveToStream(OutputStream& stream) const { WriteChunk(stream, GetName(), data_); }

TChunkIHDR::TChunkIHDR(const TPNGObject& owner, const Bitmap32& image)
    : TChunk(owner),
      image_(image),
      width_(static_cast<uint32_t>(image.Width())),
      height_(static_cast<uint32_t>(image.Height())) {}

void TChunkIHDR::SaveToStream(OutputStream& stream) const {
    std::array<uint8_t, 13> data{};
    PutBigEndian32(&data[0], width_);                                   // width in pixels
    PutBigEndian32(&data[4], height_);                                  // height in pixels
    data[8] = kBitDepth;                                                // bits per sample
    data[9] = kColourTypeTruecolour;                                    // colour type: RGB
    data[10] = kCompressionMethodDeflate;                               // compression method
    data[11] = kFilterMethodAdaptive;                                   // filter method
    data[12] = static_cast<uint8_t>(Owner().InterlaceMethod());         // interlace method
    WriteChunk(stream, GetName(), data);
}

void TChunkIDAT::SaveToStream(OutputStream& stream) const {
    const TChunkIHDR& header = Owner().Header();
    const PixelInfo info = GetPixelInfo(header);
    PngRowFilter filter(Owner().Filters(), info.rowSize, info.pixelDistance);
    IdatZlibStream zlib(stream, Owner().CompressionLevel(), Owner().MaxIdatSize());
    EncodeNonInterlaced(header.Image(), filter, zlib);
    zlib.FinishIDATZlib();
}
