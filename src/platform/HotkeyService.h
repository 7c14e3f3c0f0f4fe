#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class HotkeyModifier { None, Control, Alt };
enum class HotkeyKey { PrintScreen };

// System-wide hotkeys: key chords that reach the program whichever window has the focus.
// A chord is held while its presses reach the program; a desktop may keep a chord for
// itself, and a back end whose desktop grants chords later, or takes one back, says so.
class HotkeyService {
public:
    using Handler = std::function<void(uint32_t identifier)>;
    using HeldChangedHandler = std::function<void()>;

    virtual ~HotkeyService() = default;

    // The identifier that stands for the name: never 0, the same for the same name.
    virtual uint32_t AddAtom(const std::string& name) = 0;
    // Takes the chord under the identifier, whatever the state of CapsLock and NumLock.
    // False, and no part of the chord taken, when another program holds it. A variant
    // under a lock that another program holds may stay that program's.
    virtual bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) = 0;
    // Receives the identifier of each registered chord pressed, from the event loop.
    virtual void SetHandler(Handler handler) = 0;
    // Whether the chord registered under the identifier is held now: false for one that
    // another program holds and for an identifier never registered.
    virtual bool Held(uint32_t identifier) const = 0;
    // Called, from the event loop, whenever a chord becomes held or absent after its
    // Register returned.
    virtual void SetHeldChangedHandler(HeldChangedHandler handler) = 0;
    // Drops the chords that were pressed up to now and have not been handled yet.
    virtual void DiscardPending() = 0;
};
