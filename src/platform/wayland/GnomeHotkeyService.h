#pragma once

#include "platform/wayland/BoundCommandHotkeys.h"
#include "platform/wayland/GnomeKeybindings.h"

#include <map>
#include <string>
#include <vector>

// The hotkeys on GNOME Shell, which lets no ordinary program take a key: each chord is a
// custom keybinding of the desktop that runs the program's command line, which hands
// the capture over to the running instance. Made when registered, removed when the
// service goes. A chord that the shell or another program binds is left to it; the
// keybindings that a run ended before its exit left behind are taken over, or removed
// where their chord is no longer free.
class GnomeHotkeyService : public BoundCommandHotkeys {
public:
    // The program the keybindings run: its path as the desktop should start it.
    explicit GnomeHotkeyService(std::string programPath);
    ~GnomeHotkeyService() override;

    uint32_t AddAtom(const std::string& name) override;
    bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) override;

private:
    std::string programPath_;
    GnomeKeybindings keybindings_;
    std::map<uint32_t, std::string> names_;
    std::vector<std::string> made_;  // the paths of the keybindings made
};
