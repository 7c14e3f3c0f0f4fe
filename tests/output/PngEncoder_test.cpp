/*
 * Encodes pictures to memory or to a file and takes the result apart, once with libpng and once
 * with a small chunk parser and zlib. ParseChunks checks the framing, ZlibDataOf joins the image
 * data and Inflate gives back the filtered rows. Most comparisons set the stream compressed in
 * pieces against the single stream, which a piece size of 0 selects. The remaining tests cover
 * alpha, chunk sizes and failures that must leave no output or keep the old file. ZLIB_CONST has
 * to precede zlib.h: it makes next_in a pointer to const, which Inflate relies on.
 */
#define ZLIB_CONST
#include "output/PngEncoder.h"

#include "LibpngReference.h"
#include "OutputTestHelpers.h"
#include "TestPictures.h"
#include "core/Bitmap32.h"
#include "output/PictureWriters.h"
#include "output/PngError.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace {

const std::vector<uint8_t> kSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// IEND has no data, so its length, type and CRC are the same in any PNG and can be compared as a
// whole.
const std::vector<uint8_t> kIendChunk = {0,    0,    0,    0,    0x49, 0x45,
                                         0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The bytes are widened before the shift: a plain uint8_t would become a signed int, and 0x80 or
// more shifted by 24 would reach its sign bit.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a file into its chunks; fails the test on a bad signature, length or CRC.
std::vector<Chunk> ParseChunks(const std::vector<uint8_t>& file) {
    std::vector<Chunk> chunks;
    EXPECT_TRUE(file.size() >= 8 && std::equal(kSignature.begin(), kSignature.end(), file.begin()));
    for (size_t at = 8; at < file.size();) {
        // A chunk takes at least 12 bytes: four each for the length, the type and the CRC.
        if (file.size() - at < 12) {
            ADD_FAILURE() << "truncated chunk at " << at;
            break;
        }
        const uint32_t length = BigEndian32(&file[at]);
        // The check above leaves at least 12 bytes, so this subtraction cannot wrap, and a wild
        // length is caught before it is used to read data.
        if (file.size() - at - 12 < length) {
            ADD_FAILURE() << "chunk at " << at << " longer than the file";
            break;
        }
        Chunk c{std::string(file.begin() + at + 4, file.begin() + at + 8),
                {file.begin() + at + 8, file.begin() + at + 8 + length}};
        // The CRC covers the type and the data but not the length field, hence the start at 4 and
        // the 4 extra bytes.
        const uLong crc = crc32(0, &file[at + 4], 4 + length);
        EXPECT_EQ(BigEndian32(&file[at + 8 + length]), crc) << c.type << " CRC";
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return chunks;
}

// The IDAT chunks of a PNG carry one zlib stream that may be cut anywhere, so they are joined in
// file order before inflating.
std::vector<uint8_t> ZlibDataOf(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> z;
    for (const Chunk& c : chunks)
        if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
    return z;
}

// Inflates one zlib stream; fails the test unless it is complete and nothing follows.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z, size_t expectedSize) {
    // The spare byte reveals a stream that is too long: one extra byte shows in the size of the
    // result, and more than that keeps inflate from reaching the end.
    std::vector<uint8_t> out(expectedSize + 1);
    z_stream zs{};
    EXPECT_EQ(inflateInit(&zs), Z_OK);
    zs.next_in = z.data();
    zs.avail_in = static_cast<uInt>(z.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // All input and output space is given at once, so a single call must finish. Z_STREAM_END also
    // means that the Adler-32 checksum at the end matched.
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "bytes after the end of the zlib stream";
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

std::vector<uint8_t> EncodeToMemory(const Bitmap32& picture,
                                    const std::function<void(PngEncoder&)>& configure = {}) {
    PngEncoder png;
    // An empty std::function throws when called, so the default argument has to be skipped. The
    // settings are applied before the picture is assigned.
    if (configure) configure(png);
    png.Assign(picture);
    MemoryStream stream;
    png.SaveToStream(stream);
    return stream.Bytes();
}

// The picture is held as a function, so that large ones are built when their test runs and not
// while the tests are registered.
struct PictureCase {
    const char* name;
    std::function<Bitmap32()> make;
    size_t minIdatChunks;
    size_t maxIdatChunks;
};

Bitmap32 RedOnBlue(int width, int height) {
    Bitmap32 p(width, height);
    p.Fill(MakeColor32(0, 0, 255));
    // The bounds use integer division: 13x11 gets red in columns 3 to 8 and rows 2 to 7, while 1x1
    // gives an empty range and stays blue.
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x) p.Pixel(x, y) = MakeColor32(255, 0, 0);
    return p;
}

// The last two numbers bound the count of IDAT chunks. The 301x299 noise has 299 rows of 904
// bytes, 270,296 in all, which is a little over four chunks of 65,535 bytes when nothing
// compresses.
const PictureCase kPictures[] = {
    {"OnePixel", [] { return RedOnBlue(1, 1); }, 1, 1},
    {"OddWidth", [] { return MakePatternPicture(7, 4); }, 1, 1},
    {"OddHeight", [] { return MakePatternPicture(6, 9); }, 1, 1},
    {"OneColumn", [] { return MakePatternPicture(1, 33); }, 1, 1},
    {"OneRow", [] { return MakePatternPicture(35, 1); }, 1, 1},
    {"RedOnBlue", [] { return RedOnBlue(13, 11); }, 1, 1},
    {"UltraHdScreenshot", [] { return MakeScreenshotLikePicture(3840, 2160); }, 2, 1000},
    {"NoiseOverManyIdatChunks", [] { return MakeNoisePicture(301, 299); }, 4, 6},
};

struct StreamCase {
    const char* name;
    size_t pieceSize;
};

const StreamCase kStreams[] = {{"InPieces", PngEncoder::kDefaultDeflatePieceSize},
                               {"SingleStream", 0}};

// Joins a picture with a way of compressing it, so the tests below hold for both the pieces and
// the single stream.
class PngPictures : public testing::TestWithParam<std::tuple<PictureCase, StreamCase>> {
protected:
    Bitmap32 Picture() const { return std::get<0>(GetParam()).make(); }
    const PictureCase& Case() const { return std::get<0>(GetParam()); }
    std::vector<uint8_t> Encode(const Bitmap32& picture) const {
        return EncodeToMemory(picture, [&](PngEncoder& png) {
            png.SetDeflatePieceSize(std::get<1>(GetParam()).pieceSize);
        });
    }
};

TEST_P(PngPictures, LibpngDecodesExactlyThePicturesColours) {
    const Bitmap32 picture = Picture();
    const DecodedPng decoded = DecodePngWithLibpng(Encode(picture));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, picture.Width());
    EXPECT_EQ(decoded.height, picture.Height());
    EXPECT_TRUE(decoded.rgb == RgbBytesOf(picture));
}

TEST_P(PngPictures, FileHoldsHeaderImageDataAndEndOnly) {
    const Bitmap32 picture = Picture();
    const std::vector<uint8_t> file = Encode(picture);
    const std::vector<Chunk> chunks = ParseChunks(file);
    // Without three chunks the count of IDAT chunks below, which leaves out the first and the
    // last, would mean nothing.
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    // Width and height are big-endian. After them come 8 bits per sample, colour type 2 for RGB,
    // and zeros for deflate, the standard filters and no interlacing.
    const std::vector<uint8_t> header = {static_cast<uint8_t>(picture.Width() >> 24),
                                         static_cast<uint8_t>(picture.Width() >> 16),
                                         static_cast<uint8_t>(picture.Width() >> 8),
                                         static_cast<uint8_t>(picture.Width()),
                                         static_cast<uint8_t>(picture.Height() >> 24),
                                         static_cast<uint8_t>(picture.Height() >> 16),
                                         static_cast<uint8_t>(picture.Height() >> 8),
                                         static_cast<uint8_t>(picture.Height()),
                                         8,
                                         2,
                                         0,
                                         0,
                                         0};
    EXPECT_EQ(chunks.front().data, header);
    ASSERT_GE(file.size(), kIendChunk.size());
    EXPECT_TRUE(std::equal(kIendChunk.begin(), kIendChunk.end(), file.end() - 12));

    const size_t idatCount = chunks.size() - 2;
    EXPECT_GE(idatCount, Case().minIdatChunks);
    EXPECT_LE(idatCount, Case().maxIdatChunks);
    for (size_t i = 1; i + 1 < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].type, "IDAT");
        // True while another IDAT follows: with five chunks in all, indices 1 and 2 must be full
        // and index 3 may be shorter.
        if (i + 2 < chunks.size()) {
            EXPECT_EQ(chunks[i].data.size(), 65535u) << "every IDAT but the last is full";
        } else {
            EXPECT_GE(chunks[i].data.size(), 1u);
            EXPECT_LE(chunks[i].data.size(), 65535u);
        }
    }
}

TEST_P(PngPictures, EveryRowIsSubFilteredRedGreenBlue) {
    const Bitmap32 picture = Picture();
    const std::vector<uint8_t> z = ZlibDataOf(ParseChunks(Encode(picture)));
    ASSERT_GE(z.size(), 2u);
    // 0x78 names deflate with a 32 KiB window, and 0xDA marks the highest class of compression
    // levels.
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[1], 0xDA);
    // A row is one filter byte and three bytes per pixel, so a width of 7 gives 22.
    const size_t rowSize = 1 + 3 * static_cast<size_t>(picture.Width());
    const std::vector<uint8_t> rows = Inflate(z, rowSize * picture.Height());
    ASSERT_EQ(rows.size(), rowSize * picture.Height());
    size_t otherFilters = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = &rows[y * rowSize];
        // The bool adds 0 or 1. Counting gives one message at the end where a check per row could
        // give thousands.
        otherFilters += row[0] != 1;
        // Sub stores the difference from the pixel to the left. The first pixel has none, so its
        // bytes stand unchanged in the row and show the channel order.
        const Color32 first = picture.Pixel(0, y);
        ASSERT_EQ((std::vector<uint8_t>{row[1], row[2], row[3]}),
                  (std::vector<uint8_t>{RedOf(first), GreenOf(first), BlueOf(first)}))
            << "row " << y;
    }
    EXPECT_EQ(otherFilters, 0u) << "rows with a filter byte other than 1 (Sub)";
}

// The eight pictures and two stream kinds make 16 tests, with names such as OnePixelInPieces.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PngPictures, testing::Combine(testing::ValuesIn(kPictures), testing::ValuesIn(kStreams)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST(PngFile, TheSingleStreamIsWhatLibpngWritesWithTheSameSettings) {
    // Large enough that libpng keeps the full 32 KiB window, as we always do.
    const Bitmap32 picture = MakeScreenshotLikePicture(1280, 720, 3);
    EXPECT_TRUE(EncodeToMemory(picture, [](PngEncoder& png) { png.SetDeflatePieceSize(0); }) ==
                EncodePngWithLibpng(picture));
}

std::vector<uint8_t> InflatedRowsOf(const std::vector<uint8_t>& file, const Bitmap32& picture) {
    return Inflate(ZlibDataOf(ParseChunks(file)),
                   picture.Height() * (1 + 3 * static_cast<size_t>(picture.Width())));
}

TEST(PngPieces, TheBytesDoNotDependOnTheNumberOfThreads) {
    const Bitmap32 picture = MakeScreenshotLikePicture(1000, 800, 9);
    auto withThreads = [&](unsigned threads) {
        return EncodeToMemory(picture, [&](PngEncoder& png) {
            // A row takes 3,001 bytes, so 21 whole rows fit into 64 KiB and 800 rows come to this
            // number.
            png.SetDeflatePieceSize(64 << 10);  // 39 pieces
            png.SetCompressionThreads(threads);
        });
    };
    const std::vector<uint8_t> oneThread = withThreads(1);
    // 64 is more threads than there are pieces, so the case of idle threads is covered too.
    for (unsigned threads : {2u, 3u, 8u, 64u})
        EXPECT_TRUE(withThreads(threads) == oneThread) << threads << " threads";
}

TEST(PngPieces, CostLittleSizeAgainstTheSingleStream) {
    const Bitmap32 picture = MakeScreenshotLikePicture(1920, 1080, 2);
    const size_t single =
        EncodeToMemory(picture, [](PngEncoder& png) { png.SetDeflatePieceSize(0); }).size();
    const size_t pieces = EncodeToMemory(picture).size();
    // The pieces may add at most half a percent: 5,000 bytes on a file of 1,000,000.
    EXPECT_LT(static_cast<double>(pieces), single * 1.005);
}

TEST(PngPieces, EveryLevelGetsTheHeaderZlibWritesForIt) {
    const Bitmap32 picture = MakeScreenshotLikePicture(300, 200, 8);
    // -1 is zlib's own default level, and 0 stores without compressing. Two bits of the second
    // header byte depend on the level, so one fixed header could not match them all.
    for (int level = -1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        auto encode = [&](size_t pieceSize) {
            return EncodeToMemory(picture, [&](PngEncoder& png) {
                png.SetCompressionLevel(level);
                png.SetDeflatePieceSize(pieceSize);
            });
        };
        const std::vector<uint8_t> pieces = ZlibDataOf(ParseChunks(encode(20000)));
        const std::vector<uint8_t> single = ZlibDataOf(ParseChunks(encode(0)));
        ASSERT_GE(pieces.size(), 2u);
        EXPECT_EQ(pieces[0], single[0]);
        EXPECT_EQ(pieces[1], single[1]);
        // 901 is the row size at width 300, so 200 rows inflate to 180,200 bytes. The contents are
        // compared because the compressed bytes may differ between the two ways.
        EXPECT_TRUE(Inflate(pieces, 200 * 901) == Inflate(single, 200 * 901));
    }
}

struct PieceCase {
    const char* name;
    PngFilterSet filters;
    std::function<Bitmap32()> make;
    size_t pieceSize;
};

class PngPieceRows : public testing::TestWithParam<PieceCase> {};

// Every row is filtered as in the single stream, also where a filter looks at the row
// above across the start of a piece, and the dictionaries let libpng decode the whole.
TEST_P(PngPieceRows, CarryTheSameFilteredRowsAsTheSingleStream) {
    const Bitmap32 picture = GetParam().make();
    auto encode = [&](size_t pieceSize) {
        return EncodeToMemory(picture, [&](PngEncoder& png) {
            png.SetFilters(GetParam().filters);
            png.SetDeflatePieceSize(pieceSize);
        });
    };
    const std::vector<uint8_t> pieces = encode(GetParam().pieceSize);
    // The files themselves may differ, as matches are found differently in pieces. What must agree
    // is the filtered rows that come out of them.
    EXPECT_TRUE(InflatedRowsOf(pieces, picture) == InflatedRowsOf(encode(0), picture));
    const DecodedPng decoded = DecodePngWithLibpng(pieces);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.rgb == RgbBytesOf(picture));
}

const PngFilterSet kAllFilters = {PngFilter::None, PngFilter::Sub, PngFilter::Up,
                                  PngFilter::Average, PngFilter::Paeth};

// Up and Paeth use the row above, so they test the start of a piece. At width 2000 a row has 6,001
// bytes, far above the piece size of 100. At width 3 it has 10, so a 32 KiB window reaches back
// over 3,276 rows and several pieces of 4,000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PngPieceRows,
    testing::Values(PieceCase{"AllFilters", kAllFilters,
                              [] { return MakeScreenshotLikePicture(640, 480, 4); }, 20000},
                    PieceCase{"PaethOnly",
                              {PngFilter::Paeth},
                              [] { return MakePatternPicture(333, 200); },
                              5000},
                    PieceCase{"PieceSmallerThanARow",
                              {PngFilter::Up},
                              [] { return MakeScreenshotLikePicture(2000, 50, 6); },
                              100},
                    PieceCase{"DictionaryOfManyRows",
                              {PngFilter::Sub},
                              [] { return MakeNoisePicture(3, 30000); },
                              4000}),
    [](const auto& info) { return info.param.name; });

TEST(PngFile, AlphaBytesChangeNothing) {
    const Bitmap32 noisyAlpha = MakeNoisePicture(97, 41, 7);
    Bitmap32 opaque = noisyAlpha;
    opaque.MakeOpaque();
    Bitmap32 transparent = noisyAlpha;
    // Alpha is the top byte of a pixel, so the mask clears it and leaves the three colours as they
    // were.
    for (int y = 0; y < transparent.Height(); ++y)
        for (int x = 0; x < transparent.Width(); ++x) transparent.Pixel(x, y) &= 0x00FFFFFFu;
    const std::vector<uint8_t> expected = EncodeToMemory(opaque);
    EXPECT_TRUE(EncodeToMemory(noisyAlpha) == expected);
    EXPECT_TRUE(EncodeToMemory(transparent) == expected);
}

TEST(PngFile, TwoSavesAreByteIdentical) {
    const Bitmap32 picture = MakeScreenshotLikePicture(800, 600, 5);
    TempFolder folder;
    SaveAsPng(picture, folder.File("a.png"));
    SaveAsPng(picture, folder.File("b.png"));
    const std::vector<uint8_t> a = ReadFileBytes(folder.File("a.png"));
    EXPECT_GT(a.size(), 0u);
    EXPECT_TRUE(a == ReadFileBytes(folder.File("b.png")));
    // Ties the file path to the memory path, so what the other tests find in memory holds for
    // saved files too.
    EXPECT_TRUE(a == EncodeToMemory(picture)) << "the file is what the encoder wrote";
}

TEST(PngFile, LargerIdatSizeCutsTheStreamIntoLargerChunks) {
    const std::vector<Chunk> chunks = ParseChunks(EncodeToMemory(
        MakeNoisePicture(300, 300), [](PngEncoder& png) { png.SetMaxIdatSize(100000); }));
    // 300 rows of 901 bytes are 270,300 bytes, which fill two chunks of 100,000 and leave about
    // 70,000 for the third.
    ASSERT_EQ(chunks.size(), 5u);  // IHDR, 3 x IDAT (270 KB of noise), IEND
    EXPECT_EQ(chunks[1].data.size(), 100000u);
    EXPECT_EQ(chunks[2].data.size(), 100000u);
    EXPECT_LT(chunks[3].data.size(), 100000u);
}

struct IdatSizeCase {
    const char* name;
    int32_t set;
    int32_t stored;
};

class PngMaxIdatSize : public testing::TestWithParam<IdatSizeCase> {};

// 65535 is the floor, and negative numbers are raised to it like small ones. The floor itself and
// larger values are stored as given.
TEST_P(PngMaxIdatSize, ValuesBelowTheSmallestAreRaisedToIt) {
    PngEncoder png;
    png.SetMaxIdatSize(GetParam().set);
    EXPECT_EQ(png.MaxIdatSize(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngMaxIdatSize,
                         testing::Values(IdatSizeCase{"Negative", -5, 65535},
                                         IdatSizeCase{"Zero", 0, 65535},
                                         IdatSizeCase{"One", 1, 65535},
                                         IdatSizeCase{"JustBelow", 65534, 65535},
                                         IdatSizeCase{"Smallest", 65535, 65535},
                                         IdatSizeCase{"Larger", 1 << 20, 1 << 20}),
                         [](const auto& info) { return info.param.name; });

TEST(PngErrors, AnEmptyOrMissingPictureIsRefused) {
    PngEncoder png;
    // A width of 0 is enough to make a picture empty, even with three rows.
    const Bitmap32 empty(0, 3);
    EXPECT_THROW(png.Assign(empty), PngError);
    MemoryStream stream;
    try {
        // The same encoder is used again: the refused Assign has left it without a picture to
        // save.
        png.SaveToStream(stream);
        ADD_FAILURE() << "saved without a picture";
    } catch (const PngError& e) {
        EXPECT_EQ(e.Code(), PngErrorCode::EmptyPicture);
    }
    EXPECT_TRUE(stream.Bytes().empty());
}

// The setter and Assign both accept Adam7, and the refusal comes from SaveToStream. The stream
// must then be empty, without even the signature.
TEST(PngErrors, InterlacingIsRefusedBeforeAnythingIsWritten) {
    PngEncoder png;
    png.SetInterlaceMethod(PngInterlaceMethod::Adam7);
    const Bitmap32 picture = MakePatternPicture(4, 4);
    png.Assign(picture);
    MemoryStream stream;
    try {
        png.SaveToStream(stream);
        ADD_FAILURE() << "wrote an interlaced file";
    } catch (const PngError& e) {
        EXPECT_EQ(e.Code(), PngErrorCode::InterlaceNotSupported);
    }
    EXPECT_TRUE(stream.Bytes().empty());
}

TEST(PngErrors, ACompressorThatCannotStartEndsTheSaveWithoutAFile) {
    TempFolder folder;
    const std::string path = folder.File("shot.png");
    WriteFileBytes(path, {1, 2, 3});
    PngEncoder png;
    // zlib accepts levels from -1 to 9, so 12 makes its initialisation fail. The setter takes the
    // value without complaint, and the error appears during the save.
    png.SetCompressionLevel(12);
    const Bitmap32 picture = MakePatternPicture(4, 4);
    png.Assign(picture);
    try {
        png.SaveToFile(path);
        ADD_FAILURE() << "saved with a compressor that cannot start";
    } catch (const SaveError& e) {
        // SaveToFile reports a SaveError with the path, where SaveToStream lets a PngError out.
        // The text of the PNG error becomes the reason.
        EXPECT_EQ(e.Reason(), PngErrorText(PngErrorCode::DeflateInit));
        EXPECT_EQ(e.Path(), path);
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot.png"});
}

// A stream whose disk fills up after a number of bytes.
class FailingStream : public OutputStream {
public:
    explicit FailingStream(size_t room) : room_(room) {}
    void Write(std::span<const uint8_t> bytes) override {
        // Counted before the room is checked, so the write that fails first is not included, while
        // later ones are, whether or not they would fit.
        if (failed_) ++writesAfterFailure_;
        // A write that does not fit is refused as a whole, which also keeps the subtraction below
        // from wrapping.
        if (bytes.size() > room_) {
            failed_ = true;
            throw std::runtime_error("disk full");
        }
        room_ -= bytes.size();
    }
    bool failed_ = false;
    int writesAfterFailure_ = 0;

private:
    size_t room_;
};

TEST(PngErrors, AStreamFailurePassesThroughAndEndsTheSaveAtOnce) {
    PngEncoder png;
    const Bitmap32 picture = MakeNoisePicture(300, 300);
    png.Assign(picture);
    FailingStream stream(100000);  // room for the first of four IDAT chunks
    try {
        png.SaveToStream(stream);
        ADD_FAILURE() << "the save went on past the failure";
    } catch (const std::runtime_error& e) {
        // The stream's own exception has to arrive with its text unchanged, not turned into an
        // error of the encoder.
        EXPECT_STREQ(e.what(), "disk full");
    }
    EXPECT_TRUE(stream.failed_);
    // Shows that the encoder writes nothing more once the stream has thrown, not even a closing
    // chunk during cleanup.
    EXPECT_EQ(stream.writesAfterFailure_, 0);
}

}  // namespace
