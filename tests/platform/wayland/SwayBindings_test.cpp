// Which chords the user's sway configuration binds already: those stay the user's.
#include "platform/wayland/SwayBindings.h"

#include <gtest/gtest.h>

namespace {

// One row: a whole configuration text, the chord asked about, and whether the configuration
// already binds it.
struct BindingCase {
    const char* name;
    std::string config;
    std::string chord;
    bool bound;
};

class ConfigBindings : public testing::TestWithParam<BindingCase> {};

TEST_P(ConfigBindings, TellWhetherTheChordIsTaken) {
    EXPECT_EQ(ConfigBindsChord(GetParam().config, GetParam().chord), GetParam().bound);
}

// Chords must match as a whole, so a binding of Ctrl+Print leaves Print free and the other way
// round. Modifiers compare as a set under their aliases: Shift+Control+Print equals
// Ctrl+Shift+Print, and Mod1 equals Alt. In Variable, $shot has to be replaced by Ctrl+Print
// before the comparison. In AfterBlock the closing brace ends the bindings, so the later exec
// Print counts as a command.
INSTANTIATE_TEST_SUITE_P(
    SwayBindings, ConfigBindings,
    testing::Values(
        BindingCase{"Plain", "bindsym Print exec grim\n", "Print", true},
        BindingCase{"AnotherChord", "bindsym Ctrl+Print exec grim\n", "Print", false},
        BindingCase{"OnlyWithModifier", "bindsym Print exec grim\n", "Ctrl+Print", false},
        BindingCase{"ModifierNamesAndOrder", "bindsym Shift+Control+Print exec x\n",
                    "Ctrl+Shift+Print", true},
        BindingCase{"Mod1IsAlt", "  bindsym Mod1+Print exec x\n", "Alt+Print", true},
        BindingCase{"KeyNameCase", "bindsym print exec x\n", "Print", true},
        BindingCase{"Options", "bindsym --release --no-repeat Print exec x\n", "Print", true},
        BindingCase{"Variable", "set $shot Ctrl+Print\nbindsym $shot exec x\n", "Ctrl+Print", true},
        BindingCase{"Block", "bindsym {\n  Alt+Print exec x\n  Print exec y\n}\n", "Print", true},
        BindingCase{"AfterBlock", "bindsym {\n  Alt+Print exec x\n}\nexec Print\n", "Print", false},
        BindingCase{"Comment", "# bindsym Print exec grim\n", "Print", false},
        BindingCase{"KeyInACommand", "bindsym Mod4+p exec notify Print\n", "Print", false},
        BindingCase{"Empty", "", "Print", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
