#pragma once

#include "platform/wayland/BoundCommandHotkeys.h"
#include "platform/wayland/SwayIpc.h"

#include <map>
#include <string>
#include <vector>

// The hotkeys on sway: a binding made at run time (swaymsg's bindsym) whose command
// starts this program with --capture and no output file, which hands the capture to the
// running instance over the hand-over socket. A chord that the user's configuration
// binds stays its own; the bindings made here are removed when the service goes, but
// for those the configuration has bound since (reloaded while the program ran).
class SwayHotkeyService : public BoundCommandHotkeys {
public:
    // `program` is the path of the executable the bindings run.
    SwayHotkeyService(SwayIpc ipc, std::string program);
    ~SwayHotkeyService() override;
    SwayHotkeyService(const SwayHotkeyService&) = delete;
    SwayHotkeyService& operator=(const SwayHotkeyService&) = delete;

    uint32_t AddAtom(const std::string& name) override;
    bool Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) override;

private:
    SwayIpc ipc_;
    std::string program_;
    std::vector<std::string> atoms_;        // the name of identifier i + 1
    std::vector<std::string> boundChords_;  // made by us, removed at the end
};
