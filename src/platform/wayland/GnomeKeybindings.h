#pragma once

#include <string>
#include <vector>

// The keybindings of a GNOME desktop, read and written with the gsettings tool: those
// of the shell, the window manager and the settings daemon, and the custom keybindings
// that run a command, each kept at a dconf path of its own.
class GnomeKeybindings {
public:
    struct Custom {
        std::string
            path;  // "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/NAME/"
        std::string name;
        std::string command;
        std::string binding;  // an accelerator, such as "<Control>Print"
    };

    // Whether a binding holds the accelerator, leaving out the custom keybindings at
    // the given paths.
    bool Taken(const std::string& accelerator, const std::vector<std::string>& except) const;
    // Makes the custom keybinding, or changes the one at its path.
    bool Add(const Custom& binding);
    // Removes the custom keybinding at the path, if there is one.
    void Remove(const std::string& path);
    // The paths of every custom keybinding.
    std::vector<std::string> CustomPaths() const;

private:
    bool SetCustomPaths(const std::vector<std::string>& paths);
};
