/*
 * Holds the chunk list of a PNG file and writes it out. Assign builds the three chunks, each given
 * a reference to this encoder, and the save calls then write the signature and let each chunk
 * write itself. SaveAsPng runs the whole sequence for one picture.
 */
#include "output/PngEncoder.h"

#include "core/Bitmap32.h"
#include "core/UsableCpus.h"
#include "output/AtomicFileWriter.h"
#include "output/IdatChunk.h"
#include "output/IendChunk.h"
#include "output/IhdrChunk.h"
#include "output/PictureWriters.h"
#include "output/PngError.h"
#include "output/SaveError.h"

#include <array>

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

PngEncoder::PngEncoder() = default;
// Defined here because the header only declares PngChunk, and destroying the unique_ptr list needs
// the complete type.
PngEncoder::~PngEncoder() = default;

void PngEncoder::SetMaxIdatSize(int32_t size) {
    maxIdatSize_ = size < kSmallestMaxIdatSize ? kSmallestMaxIdatSize : size;
}

unsigned PngEncoder::CompressionThreads() const {
    if (compressionThreads_ != 0) return compressionThreads_;
    return UsableCpus();
}

void PngEncoder::ClearChunks() { chunks_.clear(); }

void PngEncoder::Assign(const Bitmap32& picture) {
    // Checked before ClearChunks, so a refused picture leaves the earlier chunks in place.
    if (picture.Empty()) throw PngError(PngErrorCode::EmptyPicture);
    ClearChunks();
    chunks_.push_back(std::make_unique<IhdrChunk>(*this, picture));
    chunks_.push_back(std::make_unique<IdatChunk>(*this));
    chunks_.push_back(std::make_unique<IendChunk>(*this));
}

const IhdrChunk& PngEncoder::Header() const {
    if (chunks_.empty()) throw PngError(PngErrorCode::EmptyPicture);
    // The unchecked cast relies on Assign putting the IhdrChunk first.
    return static_cast<const IhdrChunk&>(*chunks_.front());
}

void PngEncoder::SaveToStream(OutputStream& stream) const {
    // Both checks come before the first write, so a refusal puts no bytes in the stream.
    if (chunks_.empty()) throw PngError(PngErrorCode::EmptyPicture);
    if (interlaceMethod_ != PngInterlaceMethod::None)
        throw PngError(PngErrorCode::InterlaceNotSupported);
    stream.Write(kSignature);
    for (const auto& chunk : chunks_) chunk->SaveToStream(stream);
}

void PngEncoder::SaveToFile(const std::string& path) const try {
    AtomicFileWriter file(path);
    SaveToStream(file);
    // Reached only when every chunk was written; an exception skips it.
    file.Commit();
} catch (...) {
    RethrowAsSaveError(path);
}

void SaveAsPng(const Bitmap32& picture, const std::string& path) try {
    PngEncoder png;
    png.Assign(picture);
    png.SaveToFile(path);
} catch (...) {
    RethrowAsSaveError(path);
}
