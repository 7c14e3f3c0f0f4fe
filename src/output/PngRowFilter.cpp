#include "output/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr PngFilter kFilteringTypes[] = {PngFilter::Sub, PngFilter::Up, PngFilter::Average,
                                         PngFilter::Paeth};
constexpr PngFilter kAllTypes[] = {PngFilter::None, PngFilter::Sub, PngFilter::Up,
                                   PngFilter::Average, PngFilter::Paeth};

uint8_t PaethPredictor(int left, int above, int upperLeft) {
    const int p = left + above - upperLeft;
    const int toLeft = std::abs(p - left);
    const int toAbove = std::abs(p - above);
    const int toUpperLeft = std::abs(p - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft) return static_cast<uint8_t>(left);
    if (toAbove <= toUpperLeft) return static_cast<uint8_t>(above);
    return static_cast<uint8_t>(upperLeft);
}

// The filters of the PNG standard, on one row of n bytes whose pixels are d bytes apart;
// bytes left of the row start count as 0. The buffers never overlap, and everything the
// loops read is a parameter: that lets the compiler vectorise them.
void FilterSub(const uint8_t* __restrict cur, uint8_t* __restrict out, size_t n, size_t d) {
    const size_t head = std::min(d, n);
    for (size_t j = 0; j < head; ++j) out[j] = cur[j];
    for (size_t j = head; j < n; ++j) out[j] = static_cast<uint8_t>(cur[j] - cur[j - d]);
}

void FilterUp(const uint8_t* __restrict cur, const uint8_t* __restrict above,
              uint8_t* __restrict out, size_t n) {
    for (size_t j = 0; j < n; ++j) out[j] = static_cast<uint8_t>(cur[j] - above[j]);
}

void FilterAverage(const uint8_t* __restrict cur, const uint8_t* __restrict above,
                   uint8_t* __restrict out, size_t n, size_t d) {
    for (size_t j = 0; j < n; ++j) {
        const int left = j >= d ? cur[j - d] : 0;
        out[j] = static_cast<uint8_t>(cur[j] - ((left + above[j]) >> 1));  // summed in int
    }
}

void FilterPaeth(const uint8_t* __restrict cur, const uint8_t* __restrict above,
                 uint8_t* __restrict out, size_t n, size_t d) {
    for (size_t j = 0; j < n; ++j) {
        const bool hasLeft = j >= d;
        const int left = hasLeft ? cur[j - d] : 0;
        const int upperLeft = hasLeft ? above[j - d] : 0;
        out[j] = static_cast<uint8_t>(cur[j] - PaethPredictor(left, above[j], upperLeft));
    }
}

}  // namespace

PngRowFilter::PngRowFilter(PngFilterSet filters, size_t rowSize, size_t pixelDistance)
    : filters_(filters),
      rowSize_(rowSize),
      pixelDistance_(pixelDistance),
      current_(rowSize + 1, 0),
      previous_(rowSize + 1, 0) {
    for (PngFilter type : kFilteringTypes)
        if (filters_.Contains(type)) candidates_[static_cast<size_t>(type)].assign(rowSize + 1, 0);
}

std::span<const uint8_t> PngRowFilter::FilterToEncode() {
    const uint8_t* cur = current_.data() + 1;
    const uint8_t* above = previous_.data() + 1;
    auto candidate = [&](PngFilter type) {
        return candidates_[static_cast<size_t>(type)].data() + 1;
    };
    if (filters_.Contains(PngFilter::Sub))
        FilterSub(cur, candidate(PngFilter::Sub), rowSize_, pixelDistance_);
    if (filters_.Contains(PngFilter::Up)) FilterUp(cur, above, candidate(PngFilter::Up), rowSize_);
    if (filters_.Contains(PngFilter::Average))
        FilterAverage(cur, above, candidate(PngFilter::Average), rowSize_, pixelDistance_);
    if (filters_.Contains(PngFilter::Paeth))
        FilterPaeth(cur, above, candidate(PngFilter::Paeth), rowSize_, pixelDistance_);
    // The current row becomes the row above the next one, and the unfiltered candidate.
    std::swap(current_, previous_);
    const uint8_t type = ChooseType();
    Row& chosen = type == 0 ? previous_ : candidates_[type];
    chosen[0] = type;
    return chosen;
}

uint8_t PngRowFilter::ChooseType() const {
    if (filters_.Empty() || filters_.IsOnly(PngFilter::None)) return 0;
    uint8_t best = 0;
    size_t longest = 0;
    for (PngFilter type : kAllTypes) {
        if (!filters_.Contains(type)) continue;
        if (filters_.IsOnly(type)) return static_cast<uint8_t>(type);
        const auto t = static_cast<size_t>(type);
        const size_t run = Score(t == 0 ? previous_ : candidates_[t]);
        if (run > longest) {  // a tie keeps the lower type
            best = static_cast<uint8_t>(t);
            longest = run;
        }
    }
    return best;
}

// How many bytes repeat one of the two bytes before them: a rough guess of how well
// deflate will do on the filtered row.
size_t PngRowFilter::Score(const Row& candidate) const {
    const uint8_t* c = candidate.data() + 1;
    size_t run = 0;
    for (size_t j = 2; j < rowSize_; ++j) run += (c[j] == c[j - 1] || c[j] == c[j - 2]);
    return run;
}
