#include "output/PngRowFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Row = std::vector<uint8_t>;

// Two pixels of three bytes. Chosen so every predictor shows: the Average at byte 3 needs
// the sum of 200 and 200 without overflow, the Paeth predictor picks the left byte at 3
// (a tie with the byte above), the byte above at 4 and the upper-left byte at 5.
const Row kAbove = {10, 20, 38, 200, 100, 40};
const Row kRow = {200, 25, 35, 250, 90, 40};

// Feeds the rows top first and returns what the last one gives: type byte, then bytes.
Row FilterRows(PngFilterSet filters, const std::vector<Row>& rows) {
    PngRowFilter filter(filters, rows.front().size(), 3);
    Row out;
    for (const Row& r : rows) {
        std::copy(r.begin(), r.end(), filter.CurrentRow());
        const auto filtered = filter.FilterToEncode();
        out.assign(filtered.begin(), filtered.end());
    }
    return out;
}

struct FilterBytesCase {
    const char* name;
    PngFilter type;
    Row expected;  // kRow filtered below kAbove
};

class PngFilterBytes : public testing::TestWithParam<FilterBytesCase> {};

TEST_P(PngFilterBytes, AFilterAloneIsUsedForEveryRowWithTheStandardArithmetic) {
    Row expected = {static_cast<uint8_t>(GetParam().type)};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(FilterRows({GetParam().type}, {kAbove, kRow}), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PngFilterBytes,
    testing::Values(FilterBytesCase{"None", PngFilter::None, {200, 25, 35, 250, 90, 40}},
                    FilterBytesCase{"Sub", PngFilter::Sub, {200, 25, 35, 50, 65, 5}},
                    FilterBytesCase{"Up", PngFilter::Up, {190, 5, 253, 50, 246, 0}},
                    FilterBytesCase{"Average", PngFilter::Average, {195, 15, 16, 50, 28, 3}},
                    FilterBytesCase{"Paeth", PngFilter::Paeth, {190, 5, 253, 50, 246, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(PngRowFilter, TheFirstRowHasZeroAboveIt) {
    EXPECT_EQ(FilterRows({PngFilter::Up}, {kRow}), (Row{2, 200, 25, 35, 250, 90, 40}));
    EXPECT_EQ(FilterRows({PngFilter::Average}, {kRow}), (Row{3, 200, 25, 35, 150, 78, 23}));
}

TEST(PngRowFilter, ARowShorterThanAPixelHasNothingToItsLeft) {
    EXPECT_EQ(FilterRows({PngFilter::Sub}, {{9, 8}}), (Row{1, 9, 8}));
}

struct SelectionCase {
    const char* name;
    PngFilterSet filters;
    std::vector<Row> rows;  // the type of the last one is checked
    uint8_t expectedType;
};

// Scores count the bytes from the third on that equal one of the two bytes before them.
const Row kRising = {1, 2, 3, 5, 8, 13, 21, 34, 55};  // no candidate repeats anything
const Row kFlat = {7, 7, 7, 7, 7, 7, 7, 7, 7};
const Row kSteps = {10, 20, 30, 11, 21, 31, 12, 22, 32};

class PngFilterSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(PngFilterSelection, PicksTheTypeWithTheMostRepeatedBytes) {
    EXPECT_EQ(FilterRows(GetParam().filters, GetParam().rows)[0], GetParam().expectedType);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PngFilterSelection,
    testing::Values(
        SelectionCase{"EmptySetWritesNone", {}, {kSteps}, 0},
        SelectionCase{"NoneAloneWritesNone", {PngFilter::None}, {kSteps}, 0},
        SelectionCase{"SubAloneEvenWhereNoneWouldScoreHigher", {PngFilter::Sub}, {kFlat, kFlat}, 1},
        SelectionCase{"PaethAlone", {PngFilter::Paeth}, {kRising}, 4},
        SelectionCase{"AllScoresZeroGiveNoneThoughNotInTheSet",
                      {PngFilter::Sub, PngFilter::Up},
                      {kRising},
                      0},
        SelectionCase{"HigherScoreWins", {PngFilter::Sub, PngFilter::Up}, {kSteps, kSteps}, 2},
        SelectionCase{"HigherScoreWinsOverNone", {PngFilter::None, PngFilter::Sub}, {kSteps}, 1},
        // On the first row Paeth predicts the left byte, as Sub does: the scores tie.
        SelectionCase{"TieKeepsTheLowerType", {PngFilter::Paeth, PngFilter::Sub}, {kSteps}, 1},
        // On the first row Up leaves the row as it is, as None does.
        SelectionCase{"TieWithNoneKeepsNone", {PngFilter::Up, PngFilter::None}, {kFlat}, 0},
        SelectionCase{
            "AllTypes",
            {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth},
            {kSteps, kSteps},
            2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
