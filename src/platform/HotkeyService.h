#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class HotkeyModifier { None, Control, Alt };
enum class HotkeyKey { PrintScreen };

// System-wide hotkeys: key chords that reach the program whichever window has the focus.
class HotkeyService {
public:
    using Handler = std::function<void(uint32_t identifier)>;

    virtual ~HotkeyService() = default;

    // The identifier that stands for the name: never 0, the same for the same name.
    virtual uint32_t AddAtom(const std::string& name) = 0;
    // Takes the chord under the identifier, whatever the state of CapsLock and NumLock.
    // False, and no part of the chord taken, when another program holds it.
    virtual bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) = 0;
    // Receives the identifier of each registered chord pressed, from the event loop.
    virtual void SetHandler(Handler handler) = 0;
    // Drops the chords that were pressed up to now and have not been handled yet.
    virtual void DiscardPending() = 0;
};
