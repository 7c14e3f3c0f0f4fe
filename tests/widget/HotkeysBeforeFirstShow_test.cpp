// The hotkeys of the real main window before and after its first showing.
#include "CaptureFixture.h"
#include "EventQueueMarker.h"
#include "MainWindowUnderTest.h"
#include "app/HotkeyDispatch.h"

#include <gtest/gtest.h>

namespace {

using namespace capture_test;

// Print alone, with Control, and with Mod1, which is usually Alt.
constexpr uint16_t kChords[] = {0, XCB_MOD_MASK_CONTROL, XCB_MOD_MASK_1};

// The X server lets only one client hold a passive grab on a key with given modifiers. The probe
// is a client of its own, so whether it can still take the grab tells whether the window holds it.
TEST(HotkeysBeforeFirstShow, NoneIsHeldUntilTheWindowIsFirstShown) {
    TestConnection probe(TestSession().Display());
    DesktopDriver driver(TestSession().Display());
    MainWindowUnderTest window;
    MainWindow& form = window.MakeWindow();
    EventQueueMarker marker(probe);
    ASSERT_TRUE(marker.PumpUntilHandled()) << "what the window queued at its start has run";
    for (uint16_t modifiers : kChords) EXPECT_TRUE(probe.CanGrabPrint(modifiers)) << modifiers;
    driver.Run({"xdotool", "key", "Print"});
    ASSERT_TRUE(marker.PumpUntilHandled()) << "the Print has come";
    EXPECT_TRUE(form.Document().Picture().Empty());
    EXPECT_EQ(form.hotkeyDispatch().screenHotkey(), 0u);

    ASSERT_TRUE(window.ShowWindow());
    for (uint16_t modifiers : kChords) EXPECT_FALSE(probe.CanGrabPrint(modifiers)) << modifiers;
    driver.Run({"xdotool", "key", "Print"});
    // The same key press now brings a picture, so the earlier quiet was not just a key that never
    // arrived.
    EXPECT_TRUE(PumpUntil([&] { return !form.Document().Picture().Empty(); }));
}

}  // namespace
