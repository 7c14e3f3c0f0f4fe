#include "output/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr TFilter kFilteringTypes[] = {TFilter::pfSub, TFilter::pfUp, TFilter::pfAverage,
                                       TFilter::pfPaeth};
constexpr TFilter kAllTypes[] = {TFilter::pfNone, TFilter::pfSub, TFilter::pfUp,
                                 TFilter::pfAverage, TFilter::pfPaeth};

uint8_t PaethPredictor(int left, int above, int upperLeft) {
    const int p = left + above - upperLeft;
    const int toLeft = std::abs(p - left);
    const int toAbove = std::abs(p - above);
    const int toUpperLeft = std::abs(p - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft) return static_cast<uint8_t>(left);
    if (toAbove <= toUpperLeft) return static_cast<uint8_t>(above);
    return static_cast<uint8_t>(upperLeft);
}

}  // namespace

PngRowFilter::PngRowFilter(TFilters filters, size_t rowSize, size_t pixelDistance)
    : filters_(filters),
      rowSize_(rowSize),
      pixelDistance_(pixelDistance),
      current_(rowSize + 1, 0),
      previous_(rowSize + 1, 0) {
    for (TFilter type : kFilteringTypes)
        if (filters_.Contains(type)) candidates_[static_cast<size_t>(type)].assign(rowSize + 1, 0);
}

std::span<const uint8_t> PngRowFilter::FilterToEncode() {
    if (filters_.Contains(TFilter::pfSub)) FilterSub(candidates_[1]);
    if (filters_.Contains(TFilter::pfUp)) FilterUp(candidates_[2]);
    if (filters_.Contains(TFilter::pfAverage)) FilterAverage(candidates_[3]);
    if (filters_.Contains(TFilter::pfPaeth)) FilterPaeth(candidates_[4]);
    // The current row becomes the row above the next one, and the unfiltered candidate.
    std::swap(current_, previous_);
    const uint8_t type = ChooseType();
    Row& chosen = type == 0 ? previous_ : candidates_[type];
    chosen[0] = type;
    return chosen;
}

uint8_t PngRowFilter::ChooseType() const {
    if (filters_.Empty() || filters_.IsOnly(TFilter::pfNone)) return 0;
    uint8_t best = 0;
    size_t longest = 0;
    for (TFilter type : kAllTypes) {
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

void PngRowFilter::FilterSub(Row& out) const {
    const uint8_t* cur = current_.data() + 1;
    uint8_t* o = out.data() + 1;
    const size_t head = std::min(pixelDistance_, rowSize_);
    for (size_t j = 0; j < head; ++j) o[j] = cur[j];
    for (size_t j = head; j < rowSize_; ++j) o[j] = static_cast<uint8_t>(cur[j] - cur[j - pixelDistance_]);
}

void PngRowFilter::FilterUp(Row& out) const {
    const uint8_t* cur = current_.data() + 1;
    const uint8_t* above = previous_.data() + 1;
    uint8_t* o = out.data() + 1;
    for (size_t j = 0; j < rowSize_; ++j) o[j] = static_cast<uint8_t>(cur[j] - above[j]);
}

void PngRowFilter::FilterAverage(Row& out) const {
    const uint8_t* cur = current_.data() + 1;
    const uint8_t* above = previous_.data() + 1;
    uint8_t* o = out.data() + 1;
    for (size_t j = 0; j < rowSize_; ++j) {
        const int left = j >= pixelDistance_ ? cur[j - pixelDistance_] : 0;
        o[j] = static_cast<uint8_t>(cur[j] - ((left + above[j]) >> 1));
    }
}

void PngRowFilter::FilterPaeth(Row& out) const {
    const uint8_t* cur = current_.data() + 1;
    const uint8_t* above = previous_.data() + 1;
    uint8_t* o = out.data() + 1;
    for (size_t j = 0; j < rowSize_; ++j) {
        const bool hasLeft = j >= pixelDistance_;
        const int left = hasLeft ? cur[j - pixelDistance_] : 0;
        const int upperLeft = hasLeft ? above[j - pixelDistance_] : 0;
        o[j] = static_cast<uint8_t>(cur[j] - PaethPredictor(left, above[j], upperLeft));
    }
}
