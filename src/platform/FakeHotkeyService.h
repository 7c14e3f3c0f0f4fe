#pragma once

#include "platform/HotkeyService.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

// Hotkeys held in memory, for tests without an X server.
class FakeHotkeyService : public HotkeyService {
public:
    struct Registration {
        uint32_t identifier;
        HotkeyModifier modifier;
        HotkeyKey key;
    };
    std::map<std::string, uint32_t> atoms;
    std::vector<Registration> registrations;
    // Chords that another program holds: registering them fails.
    std::set<HotkeyModifier> heldElsewhere;
    Handler handler;
    HeldChangedHandler heldChanged;
    int discards = 0;

    uint32_t AddAtom(const std::string& name) override {
        auto [it, added] = atoms.try_emplace(name, 0xC000u + static_cast<uint32_t>(atoms.size()));
        return it->second;
    }
    bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) override {
        if (heldElsewhere.count(modifier)) return false;
        registrations.push_back({identifier, modifier, key});
        return true;
    }
    void SetHandler(Handler h) override { handler = std::move(h); }
    bool Held(uint32_t identifier) const override {
        for (const Registration& r : registrations)
            if (r.identifier == identifier) return true;
        return false;
    }
    void SetHeldChangedHandler(HeldChangedHandler h) override { heldChanged = std::move(h); }
    void DiscardPending() override { ++discards; }

    // The desktop takes the chord for itself after it was registered, as a desktop that
    // hands out its shortcuts may.
    void TakeBack(HotkeyModifier modifier) {
        std::erase_if(registrations, [&](const Registration& r) { return r.modifier == modifier; });
        heldElsewhere.insert(modifier);
        if (heldChanged) heldChanged();
    }

    // A press of the chord: reaches the handler when the chord is registered.
    void Press(HotkeyModifier modifier) {
        for (const Registration& r : registrations)
            if (r.modifier == modifier && handler) handler(r.identifier);
    }
};
