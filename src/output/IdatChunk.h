#pragma once

#include "output/PngChunk.h"

// The image data: every row filtered, all rows in one zlib stream that is cut into IDAT
// chunks of MaxIdatSize bytes (the last one shorter). The file grows while the image is
// compressed; nothing of image size is held.
class IdatChunk : public PngChunk {  // TChunkIDAT
public:
    using PngChunk::PngChunk;
    std::string_view Type() const override { return "IDAT"; }
    void SaveToStream(OutputStream& stream) const override;
};
