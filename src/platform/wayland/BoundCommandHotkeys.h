#pragma once

#include "platform/HotkeyService.h"

#include <set>
#include <string>

// Hotkeys that the desktop itself binds to the program's command line: a press runs
// `pelimond-screenshot --capture KIND`, which hands the capture to the running instance.
// So no press reaches a handler or waits to be discarded, and a chord once bound stays
// held while the program runs.
class BoundCommandHotkeys : public HotkeyService {
public:
    void SetHandler(Handler) override {}
    bool Held(uint32_t identifier) const override { return held_.contains(identifier); }
    void SetHeldChangedHandler(HeldChangedHandler) override {}
    void DiscardPending() override {}

protected:
    void MarkHeld(uint32_t identifier) { held_.insert(identifier); }
    // The word as one word of a command that the desktop splits by the shell's rules.
    static std::string ShellQuoted(const std::string& word);

private:
    std::set<uint32_t> held_;
};
