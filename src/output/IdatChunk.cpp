/*
 * Sends the picture through the deflate routines into an IdatChunker, with all settings read from
 * the owning encoder.
 */
#include "output/IdatChunk.h"

#include "output/IdatChunker.h"
#include "output/IhdrChunk.h"
#include "output/PngDeflate.h"
#include "output/PngEncoder.h"

void IdatChunk::SaveToStream(OutputStream& stream) const {
    const PngEncoder& png = Owner();
    const PngDeflateJob job{png.Header().Image(), png.Filters(), png.CompressionLevel()};
    IdatChunker idat(stream, static_cast<size_t>(png.MaxIdatSize()));
    if (png.DeflatePieceSize() == 0)
        DeflateRows(job, idat);
    else
        DeflateRowsInPieces(job, png.DeflatePieceSize(), png.CompressionThreads(), idat);
    // Without this, the bytes that do not fill a chunk would be lost.
    idat.Finish();
}
