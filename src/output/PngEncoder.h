#pragma once

#include "output/OutputStream.h"
#include "output/PngFilterSet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Bitmap32;
class IhdrChunk;
class PngChunk;

// The interlace methods a PNG header can name.
// TInterlaceMethod: imNone, imAdam7
enum class PngInterlaceMethod : uint8_t { None = 0, Adam7 = 1 };

// Encodes a picture as a PNG file: 8-bit truecolour (RGB) without alpha, every row
// filtered (Sub with the default filter set), one zlib stream at level 7 cut into IDAT
// chunks of MaxIdatSize bytes. The stream is compressed in pieces on the CPUs the process may use
// (see DeflateRowsInPieces); the bytes do not depend on the number of cores. Use: Assign once, save
// once.
//
// Errors of the encoder throw PngError; the stream's own errors pass through.
class PngEncoder {  // TPNGObject
public:
    static constexpr int32_t kSmallestMaxIdatSize = 65535;
    static constexpr size_t kDefaultDeflatePieceSize = size_t{256} << 10;

    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    PngFilterSet Filters() const { return filters_; }
    void SetFilters(PngFilterSet filters) { filters_ = filters; }
    // 0 to 9; any other level makes the save fail with PngErrorCode::DeflateInit.
    int CompressionLevel() const { return compressionLevel_; }
    void SetCompressionLevel(int level) { compressionLevel_ = level; }
    int32_t MaxIdatSize() const { return maxIdatSize_; }
    // A size below 65535 is stored as 65535.
    void SetMaxIdatSize(int32_t size);
    // Written into the header; only None can be encoded.
    PngInterlaceMethod InterlaceMethod() const { return interlaceMethod_; }
    void SetInterlaceMethod(PngInterlaceMethod method) { interlaceMethod_ = method; }
    // Uncompressed bytes per piece of the zlib stream; 0: one piece, deflated row by row
    // without any flush (slower, and a little smaller).
    size_t DeflatePieceSize() const { return deflatePieceSize_; }
    void SetDeflatePieceSize(size_t size) { deflatePieceSize_ = size; }
    // Threads that compress pieces; 0 (the default) means one per CPU the process may
    // use (UsableCpus). With one, the calling thread compresses them and no other starts.
    unsigned CompressionThreads() const;
    void SetCompressionThreads(unsigned threads) { compressionThreads_ = threads; }

    // Replaces all chunks by IHDR, IDAT and IEND for the picture. The picture is not
    // copied: it must stay alive and unchanged until the save is done. An empty picture
    // throws PngError.
    void Assign(const Bitmap32& picture);
    void Assign(const Bitmap32&& picture) = delete;  // would not outlive the save
    // Writes the whole file: the signature and every chunk in order.
    void SaveToStream(OutputStream& stream) const;
    // Writes the file through AtomicFileWriter; every failure throws SaveError.
    void SaveToFile(const std::string& path) const;

    // The header chunk: the first of the list. Throws PngError when nothing is assigned.
    const IhdrChunk& Header() const;

private:
    void ClearChunks();

    PngFilterSet filters_{PngFilter::Sub};
    int compressionLevel_ = 7;
    int32_t maxIdatSize_ = kSmallestMaxIdatSize;
    PngInterlaceMethod interlaceMethod_ = PngInterlaceMethod::None;
    size_t deflatePieceSize_ = kDefaultDeflatePieceSize;
    unsigned compressionThreads_ = 0;
    std::vector<std::unique_ptr<PngChunk>> chunks_;  // in file order
};
