/*
 * Checks the translation of an X11 button number and its press or release into a PickEvent. Each
 * row feeds one such pair to PickEventOfButton and compares the optional result, so a pair that
 * gives no event is tested as well.
 */
#include "platform/x11/X11PointerGrab.h"

#include <gtest/gtest.h>

namespace {

struct ButtonRow {
    const char* name;
    uint8_t button;
    bool press;
    std::optional<PickEvent> event;
};

class PickEventOfButtonTest : public testing::TestWithParam<ButtonRow> {};

TEST_P(PickEventOfButtonTest, NamesTheButtonOfTheXEvent) {
    EXPECT_EQ(PickEventOfButton(GetParam().button, GetParam().press), GetParam().event);
}

// X11 reports one wheel step as a press and a release of the same button, 4 to 7. The press
// becomes the Wheel event and the release is dropped, so a step counts once: button 5 pressed
// gives Wheel, button 5 released gives nothing. Buttons 8 and 9 share the Extra events.
INSTANTIATE_TEST_SUITE_P(Buttons, PickEventOfButtonTest,
                         testing::Values(ButtonRow{"LeftPress", 1, true, PickEvent::LeftDown},
                                         ButtonRow{"LeftRelease", 1, false, PickEvent::LeftUp},
                                         ButtonRow{"MiddlePress", 2, true, PickEvent::MiddleDown},
                                         ButtonRow{"MiddleRelease", 2, false, PickEvent::MiddleUp},
                                         ButtonRow{"RightPress", 3, true, PickEvent::RightDown},
                                         ButtonRow{"RightRelease", 3, false, PickEvent::RightUp},
                                         ButtonRow{"WheelUp", 4, true, PickEvent::Wheel},
                                         ButtonRow{"WheelDown", 5, true, PickEvent::Wheel},
                                         ButtonRow{"WheelLeft", 6, true, PickEvent::Wheel},
                                         ButtonRow{"WheelRight", 7, true, PickEvent::Wheel},
                                         ButtonRow{"WheelHasNoRelease", 5, false, std::nullopt},
                                         ButtonRow{"BackPress", 8, true, PickEvent::ExtraDown},
                                         ButtonRow{"ForwardRelease", 9, false, PickEvent::ExtraUp}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
