/*
 * Checks that SameAccelerator compares the chords that two accelerator strings mean and not their
 * spelling. Each row is a pair of strings with the expected answer, tried in both orders because
 * the answer must not depend on which comes first.
 */
#include "platform/wayland/GnomeAccelerator.h"

#include <gtest/gtest.h>

namespace {

struct AcceleratorPair {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* first;
    const char* second;
    bool same;
};

class SameAcceleratorTest : public testing::TestWithParam<AcceleratorPair> {};

TEST_P(SameAcceleratorTest, TellsWhetherTwoSpellingsAreOneChord) {
    EXPECT_EQ(SameAccelerator(GetParam().first, GetParam().second), GetParam().same);
    EXPECT_EQ(SameAccelerator(GetParam().second, GetParam().first), GetParam().same);
}

// Case, modifier order and other names for a modifier do not matter, while a different key or set
// of modifiers does. Two empty strings are not the same chord, because neither names a key.
INSTANTIATE_TEST_SUITE_P(
    GnomeAccelerator, SameAcceleratorTest,
    testing::Values(
        AcceleratorPair{"plain_key", "Print", "Print", true},
        AcceleratorPair{"key_in_other_case", "Print", "print", true},
        AcceleratorPair{"ctrl_for_control", "<Ctrl>Print", "<Control>Print", true},
        AcceleratorPair{"primary_for_control", "<Primary>Print", "<Control>Print", true},
        AcceleratorPair{"mod1_for_alt", "<Mod1>Print", "<Alt>Print", true},
        AcceleratorPair{"modifiers_in_other_order", "<Shift><Alt>Print", "<Alt><Shift>Print", true},
        AcceleratorPair{"a_modifier_more", "<Shift>Print", "Print", false},
        AcceleratorPair{"another_modifier", "<Alt>Print", "<Control>Print", false},
        AcceleratorPair{"another_key", "<Control>Print", "<Control>p", false},
        AcceleratorPair{"no_key", "", "", false},
        AcceleratorPair{"disabled_binding", "disabled", "Print", false}),
    [](const testing::TestParamInfo<AcceleratorPair>& info) { return info.param.name; });

}  // namespace
