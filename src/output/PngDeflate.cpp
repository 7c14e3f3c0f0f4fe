#define ZLIB_CONST
#include "output/PngDeflate.h"

#include "core/Bitmap32.h"
#include "output/Adler32.h"
#include "output/ByteOrder.h"
#include "output/IdatChunker.h"
#include "output/PngError.h"
#include "output/PngRowFilter.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBytesPerPixel = 3;  // red, green, blue
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
constexpr size_t kWindowSize = size_t{1} << kWindowBits;

// Bytes of one PNG row without its filter-type byte. A row and that byte go to deflate in
// one piece, so together they must fit in zlib's 32-bit count.
size_t RowSizeOf(const Bitmap32& image) {
    const uint64_t rowSize = uint64_t{static_cast<uint32_t>(image.Width())} * kBytesPerPixel;
    if (rowSize + 1 > UINT_MAX) throw PngError(PngErrorCode::PictureTooLarge);
    return static_cast<size_t>(rowSize);
}

// The picture holds blue, green, red and a fourth byte; a PNG row holds red, green, blue.
void ToRgbRow(const Color32* pixels, size_t width, uint8_t* row) {  // EncodeNonInterlacedRGB8
    for (size_t x = 0; x < width; ++x, row += kBytesPerPixel) {
        const Color32 c = pixels[x];
        row[0] = RedOf(c);
        row[1] = GreenOf(c);
        row[2] = BlueOf(c);
    }
}

// The filtered rows of the image from a first row on, each with its filter-type byte.
// Filters look at the row above, so that row is filtered first (and dropped).
class FilteredRows {
public:
    FilteredRows(const PngDeflateJob& job, int firstRow)
        : image_(job.image),
          filter_(job.filters, RowSizeOf(job.image), kBytesPerPixel),
          next_(firstRow) {
        if (firstRow > 0) {
            --next_;
            Next();
        }
    }

    std::span<const uint8_t> Next() {
        ToRgbRow(image_.Row(next_++), static_cast<size_t>(image_.Width()), filter_.CurrentRow());
        return filter_.FilterToEncode();
    }

private:
    const Bitmap32& image_;
    PngRowFilter filter_;
    int next_;
};

class Deflater {
public:
    // windowBits negative: raw deflate data without zlib's header and check value.
    Deflater(int level, int windowBits) {
        if (deflateInit2(&zs_, level, Z_DEFLATED, windowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw PngError(PngErrorCode::DeflateInit);
    }
    ~Deflater() { deflateEnd(&zs_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream& Stream() { return zs_; }

private:
    z_stream zs_{};
};

// The classic stream: deflate writes straight into the IDAT chunk being filled.
class IdatZlibStream {
public:
    IdatZlibStream(int level, IdatChunker& idat) : deflater_(level, kWindowBits), idat_(idat) {}

    void Write(std::span<const uint8_t> bytes) {  // IDATZlibWrite
        z_stream& zs = deflater_.Stream();
        zs.next_in = bytes.data();
        zs.avail_in = static_cast<uInt>(bytes.size());
        while (zs.avail_in > 0)
            if (Deflate(Z_NO_FLUSH) != Z_OK) throw PngError(PngErrorCode::Deflate);
    }

    void Finish() {  // FinishIDATZlib
        while (true) {
            const int result = Deflate(Z_FINISH);
            if (result == Z_STREAM_END) return;
            if (result != Z_OK) throw PngError(PngErrorCode::Deflate);
        }
    }

private:
    int Deflate(int flush) {
        z_stream& zs = deflater_.Stream();
        const std::span<uint8_t> space = idat_.FreeSpace();
        zs.next_out = space.data();
        zs.avail_out = static_cast<uInt>(space.size());
        const int result = deflate(&zs, flush);
        idat_.Filled(space.size() - zs.avail_out);
        return result;
    }

    Deflater deflater_;
    IdatChunker& idat_;
};

// Fails as deflateInit2 does for a level it does not take, before any header is written.
void CheckLevel(int level) { const Deflater probe(level, kWindowBits); }

// The two bytes of zlib's header for deflate with a 32 KiB window, as deflateInit2
// writes them for the level.
std::array<uint8_t, 2> ZlibHeader(int level) {
    if (level == Z_DEFAULT_COMPRESSION) level = 6;
    const unsigned levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (levelFlags << 6);
    header += 31 - header % 31;
    return {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
}

struct PieceLayout {
    int rowsPerPiece;
    int pieceCount;
    int dictionaryRows;  // rows before a piece that hold its 32 KiB dictionary

    PieceLayout(const Bitmap32& image, size_t pieceSize) {
        const uint64_t rowBytes = uint64_t{RowSizeOf(image)} + 1;
        rowsPerPiece = static_cast<int>(std::clamp<uint64_t>(pieceSize / rowBytes, 1, INT_MAX));
        pieceCount = static_cast<int>((int64_t{image.Height()} + rowsPerPiece - 1) / rowsPerPiece);
        dictionaryRows = static_cast<int>((kWindowSize + rowBytes - 1) / rowBytes);
    }
};

struct CompressedPiece {
    std::vector<uint8_t> data;
    uint32_t adler = 1;  // Adler-32 of the piece's uncompressed bytes
    size_t inputSize = 0;
};

void AppendRows(FilteredRows& rows, int count, std::vector<uint8_t>& out) {
    for (int i = 0; i < count; ++i) {
        const std::span<const uint8_t> row = rows.Next();
        out.insert(out.end(), row.begin(), row.end());
    }
}

// Deflates the input with the flush onto the end of the first `used` bytes of out,
// growing it as needed.
void DeflateOnto(z_stream& zs, std::span<const uint8_t> input, int flush, std::vector<uint8_t>& out,
                 size_t& used) {
    zs.next_in = input.data();
    zs.avail_in = static_cast<uInt>(input.size());
    while (true) {
        if (used == out.size()) out.resize(std::max<size_t>(2 * out.size(), 4096));
        zs.next_out = out.data() + used;
        zs.avail_out = static_cast<uInt>(out.size() - used);
        const int result = deflate(&zs, flush);
        used = out.size() - zs.avail_out;
        if (result == Z_STREAM_END) return;
        if (result != Z_OK) throw PngError(PngErrorCode::Deflate);
        // Room left: all input is taken and a sync flush is complete.
        if (zs.avail_out > 0 && flush != Z_FINISH) return;
    }
}

// Rows go to deflate one by one, while they are still in the cache. The deflater is the
// thread's own, reset for each piece: its quarter megabyte of state stays in the cache and
// is not allocated and faulted in again.
CompressedPiece CompressPiece(const PngDeflateJob& job, const PieceLayout& layout, int piece,
                              Deflater& deflater) {
    const int first = piece * layout.rowsPerPiece;
    const int end = std::min(job.image.Height(), first + layout.rowsPerPiece);
    const int dictionaryStart = std::max(0, first - layout.dictionaryRows);
    FilteredRows rows(job, dictionaryStart);
    z_stream& zs = deflater.Stream();
    if (deflateReset(&zs) != Z_OK) throw PngError(PngErrorCode::Deflate);
    if (first > 0) {
        std::vector<uint8_t> dictionary;
        AppendRows(rows, first - dictionaryStart, dictionary);
        const size_t size = std::min(dictionary.size(), kWindowSize);
        if (deflateSetDictionary(&zs, dictionary.data() + dictionary.size() - size,
                                 static_cast<uInt>(size)) != Z_OK)
            throw PngError(PngErrorCode::Deflate);
    }
    CompressedPiece out;
    size_t used = 0;
    for (int y = first; y < end; ++y) {
        const std::span<const uint8_t> row = rows.Next();
        DeflateOnto(zs, row, Z_NO_FLUSH, out.data, used);
        out.adler = Adler32(out.adler, row);
        out.inputSize += row.size();
    }
    DeflateOnto(zs, {}, piece + 1 == layout.pieceCount ? Z_FINISH : Z_SYNC_FLUSH, out.data, used);
    out.data.resize(used);
    out.data.shrink_to_fit();  // pieces wait for their turn: hold no more than they need
    return out;
}

// Worker threads that compress the pieces in any order; Take hands them out in order.
// Workers run at most `window` pieces ahead of the one taken last.
class PieceWorkers {
public:
    PieceWorkers(const PngDeflateJob& job, const PieceLayout& layout, unsigned threads)
        : job_(job), layout_(layout), window_(2 * threads), slots_(window_) {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                if (threads_.empty()) throw;
                break;  // the system gives no more threads: the ones running do all pieces
            }
        }
    }
    ~PieceWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    PieceWorkers(const PieceWorkers&) = delete;
    PieceWorkers& operator=(const PieceWorkers&) = delete;

    CompressedPiece Take(int piece) {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[static_cast<size_t>(piece) % window_];
        changed_.wait(lock, [&] { return slot.ready; });
        slot.ready = false;
        ++taken_;
        changed_.notify_all();
        if (slot.error) std::rethrow_exception(slot.error);
        return std::move(slot.piece);
    }

private:
    struct Slot {
        CompressedPiece piece;
        std::exception_ptr error;
        bool ready = false;
    };

    void Work() {
        std::optional<Deflater> deflater;
        while (true) {
            int piece;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stopping_ || next_ >= layout_.pieceCount ||
                           next_ < taken_ + static_cast<int>(window_);
                });
                if (stopping_ || next_ >= layout_.pieceCount) return;
                piece = next_++;
            }
            Slot result;
            try {
                if (!deflater) deflater.emplace(job_.level, -kWindowBits);
                result.piece = CompressPiece(job_, layout_, piece, *deflater);
            } catch (...) {
                result.error = std::current_exception();
            }
            result.ready = true;
            {
                std::lock_guard lock(mutex_);
                slots_[static_cast<size_t>(piece) % window_] = std::move(result);
            }
            changed_.notify_all();
        }
    }

    const PngDeflateJob& job_;
    const PieceLayout& layout_;
    const size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    int next_ = 0;   // the next piece to compress
    int taken_ = 0;  // pieces handed out by Take
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void DeflateRows(const PngDeflateJob& job, IdatChunker& idat) {
    IdatZlibStream zlib(job.level, idat);
    FilteredRows rows(job, 0);
    for (int y = 0; y < job.image.Height(); ++y) zlib.Write(rows.Next());
    zlib.Finish();
}

void DeflateRowsInPieces(const PngDeflateJob& job, size_t pieceSize, unsigned threads,
                         IdatChunker& idat) {
    const PieceLayout layout(job.image, pieceSize);
    CheckLevel(job.level);
    idat.Append(ZlibHeader(job.level));
    uLong adler = adler32(0, nullptr, 0);
    auto add = [&](const CompressedPiece& piece) {
        idat.Append(piece.data);
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.inputSize));
    };
    threads = std::min(threads, static_cast<unsigned>(layout.pieceCount));
    if (threads <= 1) {
        Deflater deflater(job.level, -kWindowBits);
        for (int piece = 0; piece < layout.pieceCount; ++piece)
            add(CompressPiece(job, layout, piece, deflater));
    } else {
        PieceWorkers workers(job, layout, threads);
        for (int piece = 0; piece < layout.pieceCount; ++piece) add(workers.Take(piece));
    }
    std::array<uint8_t, 4> check{};
    PutBigEndian32(check.data(), static_cast<uint32_t>(adler));
    idat.Append(check);
}
