#pragma once

#include <cstdint>
#include <initializer_list>

// PNG filter types (filter method 0); the value is the filter-type byte of a row.
// TFilter: pfNone, pfSub, pfUp, pfAverage, pfPaeth
enum class PngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// A set of filter types.
class PngFilterSet {  // TFilters
public:
    constexpr PngFilterSet() = default;
    constexpr PngFilterSet(std::initializer_list<PngFilter> filters) {
        for (PngFilter f : filters) bits_ |= Bit(f);
    }
    constexpr bool Contains(PngFilter f) const { return (bits_ & Bit(f)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool IsOnly(PngFilter f) const { return bits_ == Bit(f); }
    friend constexpr bool operator==(PngFilterSet, PngFilterSet) = default;

private:
    static constexpr uint8_t Bit(PngFilter f) {
        return static_cast<uint8_t>(1u << static_cast<int>(f));
    }
    uint8_t bits_ = 0;
};
