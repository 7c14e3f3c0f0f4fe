/*
 * Checks the bit arithmetic for X11 hotkeys with plain numbers, opening no display. ModifierBitOf
 * finds the modifier bit a key sits on, LockCombinations lists the lock states to cover, and
 * HotkeyTable turns a key press into a hotkey's number while ignoring those locks.
 * StaleEventFilter stands apart from them: it compares event sequence numbers with a mark and
 * changes its own state as events pass.
 */
#include "platform/x11/X11KeyGrabs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bits of the state field of X key events. The eight modifiers take bits 0 to 7 in the order of
// the mapping's rows, and the pointer buttons start at bit 8.
constexpr uint16_t kMod2 = 1 << 4;
constexpr uint16_t kMod4 = 1 << 6;
constexpr uint16_t kButton1 = 1 << 8;
constexpr uint8_t kNumLockKey = 77;
constexpr uint8_t kPrintKey = 107;

struct MappingRow {
    std::string name;
    std::vector<uint8_t> mapping;  // eight modifiers, two keycodes each
    // One bit for the row that holds the key, or 0 if no row does.
    uint16_t expected;
};

// GoogleTest prints a failing parameter through this overload, so a row shows up by its name and
// not as raw bytes.
void PrintTo(const MappingRow& row, std::ostream* out) { *out << row.name; }

class ModifierBitOfTest : public testing::TestWithParam<MappingRow> {};

TEST_P(ModifierBitOfTest, FindsTheRowThatHoldsTheKey) {
    const uint8_t numLock[] = {kNumLockKey};
    EXPECT_EQ(ModifierBitOf(GetParam().mapping, 2, numLock), GetParam().expected);
}

// With two keycodes a row, an index divided by two gives the row. In "OnMod2" the key is at index
// 8, so row 4 and 1 << 4; in "OnMod4" it is at index 13, so row 6 and 1 << 6. Zeros are unused
// places.
INSTANTIATE_TEST_SUITE_P(
    Mappings, ModifierBitOfTest,
    testing::Values(
        MappingRow{"OnMod2",
                   {50, 62, 66, 0, 37, 105, 64, 108, kNumLockKey, 0, 0, 0, 133, 134, 92, 0},
                   kMod2},
        MappingRow{
            "OnMod4", {50, 62, 66, 0, 37, 105, 64, 108, 0, 0, 0, 0, 133, kNumLockKey, 0, 0}, kMod4},
        MappingRow{"SecondKeycodeOfRow",
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, kNumLockKey},
                   1 << 7},
        MappingRow{"Absent", {50, 62, 66, 0, 37, 105, 64, 108, 0, 0, 0, 0, 0, 0, 0, 0}, 0}),
    [](const testing::TestParamInfo<MappingRow>& info) { return info.param.name; });

// An X key grab applies to one exact modifier state, so a hotkey needs a grab for each state of
// the locks. Without a NumLock bit the list shrinks to two entries and repeats none.
TEST(LockCombinations, CoversCapsLockAndNumLockInEveryState) {
    EXPECT_EQ(LockCombinations(kMod2),
              (std::vector<uint16_t>{0, kLockBit, kMod2, static_cast<uint16_t>(kLockBit | kMod2)}));
    EXPECT_EQ(LockCombinations(0), (std::vector<uint16_t>{0, kLockBit}));
}

struct MatchRow {
    std::string name;
    uint8_t keycode;
    uint16_t state;
    // The number given to Add, or 0 when the press is no hotkey.
    uint32_t expected;
};

void PrintTo(const MatchRow& row, std::ostream* out) { *out << row.name; }

class HotkeyTableTest : public testing::TestWithParam<MatchRow> {};

TEST_P(HotkeyTableTest, MatchesExactModifiersWhateverTheLocks) {
    HotkeyTable table(kMod4);  // NumLock on an unusual modifier
    table.Add(1, kPrintKey, 0);
    table.Add(2, kPrintKey, kControlBit);
    table.Add(3, kPrintKey, kMod1Bit);
    EXPECT_EQ(table.Match(GetParam().keycode, GetParam().state), GetParam().expected);
}

// CapsLock, the table's own NumLock bit and pointer buttons do not count, so kLockBit | kMod4 |
// kButton1 still finds hotkey 1. Other modifiers must agree exactly: Control with Alt matches
// neither the Control nor the Alt entry, and kMod2 is an ordinary modifier in this table.
INSTANTIATE_TEST_SUITE_P(
    Presses, HotkeyTableTest,
    testing::Values(
        MatchRow{"Plain", kPrintKey, 0, 1}, MatchRow{"PlainWithCapsLock", kPrintKey, kLockBit, 1},
        MatchRow{"PlainWithNumLock", kPrintKey, kMod4, 1},
        MatchRow{"PlainWithBothLocksAndAButton", kPrintKey, kLockBit | kMod4 | kButton1, 1},
        MatchRow{"Control", kPrintKey, kControlBit, 2},
        MatchRow{"ControlWithNumLock", kPrintKey, kControlBit | kMod4, 2},
        MatchRow{"Alt", kPrintKey, kMod1Bit | kLockBit, 3},
        MatchRow{"ShiftIsNoHotkey", kPrintKey, kShiftBit, 0},
        MatchRow{"ControlAltIsNoHotkey", kPrintKey, kControlBit | kMod1Bit, 0},
        MatchRow{"Mod2IsNotALockHere", kPrintKey, kMod2, 0}, MatchRow{"OtherKey", 108, 0, 0}),
    [](const testing::TestParamInfo<MatchRow>& info) { return info.param.name; });

struct StaleRow {
    std::string name;
    // The mark has 32 bits while an event carries only the low 16, so the comparison has to work
    // across a wrap.
    uint32_t mark;
    uint16_t event;
    bool stale;
};

void PrintTo(const StaleRow& row, std::ostream* out) { *out << row.name; }

class StaleEventFilterTest : public testing::TestWithParam<StaleRow> {};

TEST_P(StaleEventFilterTest, EventsBeforeTheMarkAreStale) {
    StaleEventFilter filter;
    filter.MarkBefore(GetParam().mark);
    EXPECT_EQ(filter.IsStale(GetParam().event), GetParam().stale);
}

// The sign of the 16-bit difference decides. Mark 0x10002 has the low bits 0x0002, and 0xFFFE lies
// four before it, so it is stale. Mark 0x1FFFF has 0xFFFF, and 0x0001 lies two after it, so it is
// not.
INSTANTIATE_TEST_SUITE_P(
    Sequences, StaleEventFilterTest,
    testing::Values(StaleRow{"JustBefore", 1000, 999, true},
                    StaleRow{"AtTheMark", 1000, 1000, false}, StaleRow{"After", 1000, 1001, false},
                    StaleRow{"BeforeAcrossTheWrap", 0x10002, 0xFFFE, true},
                    StaleRow{"AfterTheWrap", 0x1FFFF, 0x0001, false},
                    StaleRow{"OnlyLowBitsOfTheMarkCount", 0x30000 + 500, 499, true}),
    [](const testing::TestParamInfo<StaleRow>& info) { return info.param.name; });

TEST(StaleEventFilter, MarkEndsAtTheFirstLaterEvent) {
    StaleEventFilter filter;
    // With no mark set, nothing is stale.
    EXPECT_FALSE(filter.IsStale(5));
    filter.MarkBefore(100);
    EXPECT_TRUE(filter.IsStale(98));
    EXPECT_TRUE(filter.IsStale(99));
    EXPECT_FALSE(filter.IsStale(100));
    // Once past the mark, even a number that would compare as older is a new event:
    // the sequence numbers have wrapped since.
    EXPECT_FALSE(filter.IsStale(50));
}

}  // namespace
