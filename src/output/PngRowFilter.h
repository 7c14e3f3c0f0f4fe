#pragma once

#include "output/PngFilterSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Filters the rows of one image, top row first, one row at a time. The caller fills
// CurrentRow with the row's bytes and calls FilterToEncode, which picks the filter type
// from the set and returns the filter-type byte followed by the row filtered with it:
// exactly what goes into the zlib stream for that row.
class PngRowFilter {
public:
    PngRowFilter(PngFilterSet filters, size_t rowSize, size_t pixelDistance);

    uint8_t* CurrentRow() { return current_.data() + 1; }
    std::span<const uint8_t> FilterToEncode();

private:
    using Row = std::vector<uint8_t>;  // a leading filter-type byte, then the row

    size_t Score(const Row& candidate) const;
    uint8_t ChooseType() const;

    PngFilterSet filters_;
    size_t rowSize_;
    size_t pixelDistance_;
    Row current_;
    Row previous_;                   // the row above; after filtering, the unfiltered row (type 0)
    std::array<Row, 5> candidates_;  // by type; type 0 is previous_
};
