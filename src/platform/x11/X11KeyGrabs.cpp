/*
 * Works out modifier bits from the server's mapping, matches presses against the grabbed chords,
 * and sorts events into those before and after a marked request.
 */
#include "platform/x11/X11KeyGrabs.h"

#include <algorithm>

uint16_t ModifierBitOf(std::span<const uint8_t> mapping, int keycodesPerModifier,
                       std::span<const uint8_t> keycodes) {
    for (size_t i = 0; i < mapping.size(); ++i) {
        const uint8_t keycode = mapping[i];
        // An entry of 0 is an empty slot. With 4 keycodes per modifier, index 9 falls in row 2 and
        // yields 1 << 2, the Control bit.
        if (keycode != 0 && std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end())
            return static_cast<uint16_t>(1u << (i / static_cast<size_t>(keycodesPerModifier)));
    }
    return 0;
}

std::vector<uint16_t> LockCombinations(uint16_t numLockBit) {
    if (numLockBit == 0 || numLockBit == kLockBit) return {0, kLockBit};
    return {0, kLockBit, numLockBit, static_cast<uint16_t>(kLockBit | numLockBit)};
}

void HotkeyTable::Add(uint32_t identifier, uint8_t keycode, uint16_t modifiers) {
    entries_.push_back({identifier, keycode, modifiers});
}

uint32_t HotkeyTable::Match(uint8_t keycode, uint16_t state) const {
    const uint16_t modifiers = state & kAllModifierBits & ~(kLockBit | numLockBit_);
    for (const Entry& e : entries_)
        if (e.keycode == keycode && e.modifiers == modifiers) return e.identifier;
    return 0;
}

void StaleEventFilter::MarkBefore(uint32_t requestSequence) {
    marked_ = true;
    mark_ = static_cast<uint16_t>(requestSequence);
}

bool StaleEventFilter::IsStale(uint16_t eventSequence) {
    if (!marked_) return false;
    // The signed 16-bit difference holds across a wrap: mark 2 and event 65534 give -4, so the
    // event is stale.
    if (static_cast<int16_t>(static_cast<uint16_t>(eventSequence - mark_)) < 0) return true;
    marked_ = false;
    return false;
}
