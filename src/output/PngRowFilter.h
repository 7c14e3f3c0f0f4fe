#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

// PNG filter types (filter method 0).
enum class TFilter : uint8_t { pfNone = 0, pfSub = 1, pfUp = 2, pfAverage = 3, pfPaeth = 4 };

// A set of filter types.
class TFilters {
public:
    constexpr TFilters() = default;
    constexpr TFilters(std::initializer_list<TFilter> filters) {
        for (TFilter f : filters) bits_ |= Bit(f);
    }
    constexpr bool Contains(TFilter f) const { return (bits_ & Bit(f)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool IsOnly(TFilter f) const { return bits_ == Bit(f); }
    friend constexpr bool operator==(TFilters, TFilters) = default;

private:
    static constexpr uint8_t Bit(TFilter f) {
        return static_cast<uint8_t>(1u << static_cast<int>(f));
    }
    uint8_t bits_ = 0;
};

// Filters the rows of one image, top row first, one row at a time. The caller fills
// CurrentRow with the row's bytes and calls FilterToEncode, which picks the filter type
// from the set and returns the filter-type byte followed by the row filtered with it:
// exactly what goes into the zlib stream for that row.
class PngRowFilter {
public:
    PngRowFilter(TFilters filters, size_t rowSize, size_t pixelDistance);

    uint8_t* CurrentRow() { return current_.data() + 1; }
    std::span<const uint8_t> FilterToEncode();

private:
    using Row = std::vector<uint8_t>;  // a leading filter-type byte, then the row

    size_t Score(const Row& candidate) const;
    uint8_t ChooseType() const;

    TFilters filters_;
    size_t rowSize_;
    size_t pixelDistance_;
    Row current_;
    Row previous_;                   // the row above; after filtering, the unfiltered row (type 0)
    std::array<Row, 5> candidates_;  // by type; type 0 is previous_
};
