#pragma once

#include "output/PngChunk.h"

// The end of the file: no data.
class IendChunk : public PngChunk {  // TChunkIEND
public:
    using PngChunk::PngChunk;
    std::string_view Type() const override { return "IEND"; }
};
