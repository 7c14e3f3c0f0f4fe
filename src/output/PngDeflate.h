#pragma once

#include "output/PngFilterSet.h"

#include <cstddef>

class Bitmap32;
class IdatChunker;

// The image data of a PNG file: every row of the image as red, green, blue, filtered
// (PngRowFilter), in one zlib stream (window bits 15, memory level 8, default strategy)
// that leaves through the chunker. Failures of zlib throw PngError.
struct PngDeflateJob {
    const Bitmap32& image;
    PngFilterSet filters;
    int level;
};

// One deflate run without flushes, fed row by row.
void DeflateRows(const PngDeflateJob& job, IdatChunker& idat);

// The rows cut into pieces of about pieceSize bytes, compressed side by side on up to
// `threads` threads: each piece is primed with the 32 KiB of rows before it as dictionary
// and ends with a sync flush, so the pieces join into one valid zlib stream. The pieces
// depend only on the image size, so the bytes are the same whatever the thread count.
// At most a few pieces per thread are held at once.
void DeflateRowsInPieces(const PngDeflateJob& job, size_t pieceSize, unsigned threads,
                         IdatChunker& idat);
