#include "platform/wayland/SwayHotkeyService.h"

#include "platform/wayland/SwayBindings.h"

#include <algorithm>

namespace {

// The capture command of each hotkey's name, as the command line names it.
const std::map<std::string, std::string>& CaptureKindOfHotkey() {
    static const std::map<std::string, std::string> kinds = {
        {"CaptureScreenHotkey", "screen"},
        {"CaptureWindowHotkey", "window"},
        {"CaptureCurrentWindowHotkey", "active"},
    };
    return kinds;
}

std::string ChordName(HotkeyModifier modifier, HotkeyKey) {
    switch (modifier) {
        case HotkeyModifier::Control:
            return "Ctrl+Print";
        case HotkeyModifier::Alt:
            return "Alt+Print";
        case HotkeyModifier::None:
            break;
    }
    return "Print";
}

// A sway command's argument in double quotes, so that sway keeps the command in one piece.
std::string SwayQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // ShellQuoted can itself add backslashes, which must survive sway's own parsing to reach
        // the shell.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

SwayHotkeyService::SwayHotkeyService(SwayIpc ipc, std::string program)
    : ipc_(std::move(ipc)), program_(std::move(program)) {}

// A chord that the configuration binds by now (the user reloaded it) is the user's again.
SwayHotkeyService::~SwayHotkeyService() {
    const std::string config = ipc_.Config();
    for (const std::string& chord : boundChords_)
        if (!ConfigBindsChord(config, chord)) ipc_.RunCommand("unbindsym " + chord);
}

uint32_t SwayHotkeyService::AddAtom(const std::string& name) {
    const auto known = std::find(atoms_.begin(), atoms_.end(), name);
    // Identifiers count from 1, which leaves 0 invalid in Register; a name added again gets its
    // old number back.
    if (known != atoms_.end()) return static_cast<uint32_t>(known - atoms_.begin() + 1);
    atoms_.push_back(name);
    return static_cast<uint32_t>(atoms_.size());
}

bool SwayHotkeyService::Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey key) {
    if (identifier == 0 || identifier > atoms_.size()) return false;
    const auto kind = CaptureKindOfHotkey().find(atoms_[identifier - 1]);
    if (kind == CaptureKindOfHotkey().end()) return false;
    const std::string chord = ChordName(modifier, key);
    if (ConfigBindsChord(ipc_.Config(), chord)) return false;
    const std::string command = ShellQuoted(program_) + " --capture " + kind->second;
    if (!ipc_.RunCommand("bindsym --no-warn " + chord + " exec " + SwayQuoted(command)))
        return false;
    boundChords_.push_back(chord);
    MarkHeld(identifier);
    return true;
}
