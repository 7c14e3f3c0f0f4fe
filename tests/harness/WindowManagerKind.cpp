/*
 * Translates between window manager kinds and their names through one table, searched in both
 * directions.
 */
#include "WindowManagerKind.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace {

// The size must equal the number of rows: a spare slot would hold a null name, which the string
// comparison cannot take.
constexpr std::array<std::pair<WindowManagerKind, const char*>, 7> kNames{{
    {WindowManagerKind::None, "none"},
    {WindowManagerKind::Openbox, "openbox"},
    {WindowManagerKind::Xfwm4, "xfwm4"},
    {WindowManagerKind::KWin, "kwin"},
    {WindowManagerKind::Mutter, "mutter"},
    {WindowManagerKind::I3, "i3"},
    {WindowManagerKind::Fluxbox, "fluxbox"},
}};

}  // namespace

WindowManagerKind WindowManagerKindNamed(const std::string& name) {
    for (const auto& [kind, kindName] : kNames)
        if (name == kindName) return kind;
    throw std::invalid_argument("no window manager named \"" + name + "\"");
}

std::string NameOf(WindowManagerKind kind) {
    for (const auto& [known, name] : kNames)
        if (known == kind) return name;
    // Reached by a kind without a row.
    return "?";
}
