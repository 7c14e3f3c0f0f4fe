#include "platform/wayland/GnomeHotkeyService.h"

#include <algorithm>

namespace {

constexpr char kPathPrefix[] =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/pelimond-screenshot-";

struct HotkeyCommand {
    const char* atomName;
    const char* capture;  // the command line's --capture value
    const char* title;
};

const HotkeyCommand kCommands[] = {
    {"CaptureScreenHotkey", "screen", "Pelimond Screen Shot: capture the screen"},
    {"CaptureWindowHotkey", "window", "Pelimond Screen Shot: capture a window"},
    {"CaptureCurrentWindowHotkey", "active", "Pelimond Screen Shot: capture the window in front"},
};

const HotkeyCommand* CommandOf(const std::string& atomName) {
    for (const HotkeyCommand& command : kCommands)
        if (atomName == command.atomName) return &command;
    return nullptr;
}

// The path depends only on the command, so a later run arrives at the same paths and can recognise
// its own keybindings.
std::string PathOf(const HotkeyCommand& command) {
    return std::string(kPathPrefix) + command.capture + "/";
}

// Every path this program may have bound, this run or an earlier one that ended
// before it could remove its keybindings.
std::vector<std::string> OwnPaths() {
    std::vector<std::string> paths;
    for (const HotkeyCommand& command : kCommands) paths.push_back(PathOf(command));
    return paths;
}

std::string Accelerator(HotkeyModifier modifier) {
    switch (modifier) {
        case HotkeyModifier::Control:
            return "<Control>Print";
        case HotkeyModifier::Alt:
            return "<Alt>Print";
        case HotkeyModifier::None:
            break;
    }
    return "Print";
}

}  // namespace

GnomeHotkeyService::GnomeHotkeyService(std::string programPath)
    : programPath_(std::move(programPath)) {}

GnomeHotkeyService::~GnomeHotkeyService() {
    for (const std::string& path : made_) keybindings_.Remove(path);
}

uint32_t GnomeHotkeyService::AddAtom(const std::string& name) {
    for (const auto& [identifier, known] : names_)
        if (known == name) return identifier;
    // Names are never removed, so size + 1 is always unused; identifiers start at 1.
    const auto identifier = static_cast<uint32_t>(names_.size() + 1);
    names_[identifier] = name;
    return identifier;
}

bool GnomeHotkeyService::Register(uint32_t identifier, HotkeyModifier modifier, HotkeyKey) {
    const auto name = names_.find(identifier);
    const HotkeyCommand* command = name == names_.end() ? nullptr : CommandOf(name->second);
    if (!command) return false;
    const std::string accelerator = Accelerator(modifier);
    if (keybindings_.Taken(accelerator, OwnPaths())) {
        // An earlier run that ended before it could remove its keybinding left it here.
        keybindings_.Remove(PathOf(*command));
        return false;
    }
    const GnomeKeybindings::Custom binding{
        PathOf(*command), command->title,
        ShellQuoted(programPath_) + " --capture " + command->capture, accelerator};
    if (!keybindings_.Add(binding)) return false;
    if (std::find(made_.begin(), made_.end(), binding.path) == made_.end())
        made_.push_back(binding.path);
    MarkHeld(identifier);
    return true;
}
