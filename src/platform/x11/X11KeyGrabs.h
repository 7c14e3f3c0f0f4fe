#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The rules by which key grabs on the root window become hotkeys, kept apart from the
// X connection so that they can be checked without a server.

// Modifier bits of the core protocol, as in the state of a key event.
constexpr uint16_t kShiftBit = 1 << 0;
constexpr uint16_t kLockBit = 1 << 1;  // CapsLock
constexpr uint16_t kControlBit = 1 << 2;
constexpr uint16_t kMod1Bit = 1 << 3;
constexpr uint16_t kAllModifierBits = 0xFF;

// The modifier bit that a key with one of the keycodes sets, read from the server's
// modifier mapping (eight rows of keycodesPerModifier keycodes, Shift first); 0 when the
// key sets none.
uint16_t ModifierBitOf(std::span<const uint8_t> mapping, int keycodesPerModifier,
                       std::span<const uint8_t> keycodes);

// The lock states a hotkey is grabbed under so that it works whatever they are: none,
// CapsLock, NumLock and both (without NumLock, when the keyboard has none).
std::vector<uint16_t> LockCombinations(uint16_t numLockBit);

// The grabbed chords and the identifiers they stand for.
class HotkeyTable {
public:
    explicit HotkeyTable(uint16_t numLockBit = 0) : numLockBit_(numLockBit) {}

    void SetNumLockBit(uint16_t bit) { numLockBit_ = bit; }
    void Add(uint32_t identifier, uint8_t keycode, uint16_t modifiers);
    // The identifier of the chord a key press stands for, or 0. The locks and the mouse
    // buttons held do not count; every other modifier must be exactly the grabbed one.
    uint32_t Match(uint8_t keycode, uint16_t state) const;

private:
    struct Entry {
        uint32_t identifier;
        uint8_t keycode;
        uint16_t modifiers;
    };
    uint16_t numLockBit_;
    std::vector<Entry> entries_;
};

// Tells the events that the server sent before a marked request from those it sent
// after, by the 16-bit sequence number every event carries (that of the last request
// the server had taken up). The mark is dropped at the first event that came after it,
// so the comparison never spans a wrap of the numbers.
class StaleEventFilter {
public:
    void MarkBefore(uint32_t requestSequence);
    // Whether the event came before the mark.
    bool IsStale(uint16_t eventSequence);

private:
    bool marked_ = false;
    uint16_t mark_ = 0;
};
