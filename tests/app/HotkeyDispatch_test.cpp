// The dispatch of the global hotkeys to the capture commands, on the fake hotkey service.
#include "app/HotkeyDispatch.h"
#include "TestApplication.h"
#include "platform/FakeHotkeyService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test a new fake service and an empty record of the commands run. The tests make the
// dispatch locally, so the service outlives it and can still be examined afterwards.
class HotkeyDispatchTest : public testing::Test {
protected:
    // The menu and the popup query need a QApplication, so it must exist before the first test
    // runs.
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // The order counts: screen, window and current window, then the query whether a capture is
    // running. The functions write to this fixture and must not outlive it.
    HotkeyDispatch::Commands Recording() {
        return {
            [this] { Record("screen"); },
            [this] { Record("window"); },
            [this] { Record("current window"); },
            [this] { return captureRunning; },
        };
    }

    void Record(const std::string& command) {
        ran.push_back(command);
        // Sampled inside the command, because a look after the press could not tell whether the
        // menu closed before the command or after it.
        menuOpenAtCommand = QApplication::activePopupWidget() != nullptr;
    }

    FakeHotkeyService service;
    std::vector<std::string> ran;
    bool captureRunning = false;
    bool menuOpenAtCommand = false;
};

// A modifier pressed together with Print, the name under which the service keeps the chord's atom,
// and the word its command records.
struct ChordRow {
    std::string name;
    HotkeyModifier modifier;
    std::string atomName;
    std::string command;
};
// GoogleTest finds this overload through the row's namespace and prints the name in place of raw
// bytes.
void PrintTo(const ChordRow& row, std::ostream* out) { *out << row.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class ChordTest : public HotkeyDispatchTest, public testing::WithParamInterface<ChordRow> {};

TEST_P(ChordTest, APressRunsTheChordsCommandUnderItsAtom) {
    HotkeyDispatch dispatch(service, Recording());
    dispatch.registerHotkeys();
    service.Press(GetParam().modifier);
    EXPECT_EQ(ran, std::vector<std::string>{GetParam().command});
    const uint32_t atom = service.atoms.at(GetParam().atomName);
    const uint32_t identifiers[] = {dispatch.screenHotkey(), dispatch.windowHotkey(),
                                    dispatch.currentWindowHotkey()};
    // The atom must be the identifier of exactly one chord: 0 would mean it is not used, 2 that
    // two chords share it.
    EXPECT_EQ(std::count(std::begin(identifiers), std::end(identifiers), atom), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, ChordTest,
    testing::Values(ChordRow{"PrintCapturesTheScreen", HotkeyModifier::None, "CaptureScreenHotkey",
                             "screen"},
                    ChordRow{"CtrlPrintCapturesAPickedWindow", HotkeyModifier::Control,
                             "CaptureWindowHotkey", "window"},
                    ChordRow{"AltPrintCapturesTheWindowInFront", HotkeyModifier::Alt,
                             "CaptureCurrentWindowHotkey", "current window"}),
    [](const testing::TestParamInfo<ChordRow>& info) { return info.param.name; });

TEST_F(HotkeyDispatchTest, NothingIsTakenOrDispatchedBeforeRegistering) {
    HotkeyDispatch dispatch(service, Recording());
    EXPECT_TRUE(service.registrations.empty());
    EXPECT_FALSE(service.handler);
    EXPECT_EQ(dispatch.screenHotkey(), 0u);
    // The screen identifier is still 0 here, so a plain comparison would match and start a
    // capture.
    dispatch.dispatch(0);
    EXPECT_TRUE(ran.empty()) << "0 is no chord's identifier";
}

TEST_F(HotkeyDispatchTest, AHotkeyDuringACaptureIsIgnored) {
    HotkeyDispatch dispatch(service, Recording());
    dispatch.registerHotkeys();
    captureRunning = true;
    for (HotkeyModifier modifier :
         {HotkeyModifier::None, HotkeyModifier::Control, HotkeyModifier::Alt})
        service.Press(modifier);
    EXPECT_TRUE(ran.empty());
    captureRunning = false;
    // The record then holds a single "screen", which shows that the three earlier presses were
    // dropped and not queued.
    service.Press(HotkeyModifier::None);
    EXPECT_EQ(ran, std::vector<std::string>{"screen"});
}

TEST_F(HotkeyDispatchTest, AnUnknownIdentifierRunsNothing) {
    HotkeyDispatch dispatch(service, Recording());
    dispatch.registerHotkeys();
    dispatch.dispatch(0xBEEF);
    EXPECT_TRUE(ran.empty());
}

TEST_F(HotkeyDispatchTest, AnOpenMenuIsClosedBeforeTheCommandRuns) {
    HotkeyDispatch dispatch(service, Recording());
    dispatch.registerHotkeys();
    QMenu menu;
    menu.addAction("item");
    menu.popup(QPoint(10, 10));
    // Without an open popup the checks below would pass and prove nothing.
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    service.Press(HotkeyModifier::None);
    ASSERT_EQ(ran, std::vector<std::string>{"screen"});
    EXPECT_FALSE(menuOpenAtCommand);
    EXPECT_FALSE(menu.isVisible());
}

// The chords that the desktop keeps for itself and the note expected for the rest. "Held" in the
// dispatch means held by this program, the opposite of the service's heldElsewhere.
struct HeldRow {
    std::string name;
    std::set<HotkeyModifier> keptByTheDesktop;
    std::string note;
};
void PrintTo(const HeldRow& row, std::ostream* out) { *out << row.name; }

class HeldTest : public HotkeyDispatchTest, public testing::WithParamInterface<HeldRow> {};

TEST_P(HeldTest, TheNoteNamesTheHeldChordsOnly) {
    // Set before registering, so that the registration meets chords that are already taken.
    service.heldElsewhere = GetParam().keptByTheDesktop;
    HotkeyDispatch dispatch(service, Recording());
    dispatch.registerHotkeys();
    EXPECT_EQ(dispatch.heldHotkeysNote().toStdString(), GetParam().note);
    const std::pair<uint32_t, HotkeyModifier> chords[] = {
        {dispatch.screenHotkey(), HotkeyModifier::None},
        {dispatch.windowHotkey(), HotkeyModifier::Control},
        {dispatch.currentWindowHotkey(), HotkeyModifier::Alt}};
    // count gives 1 for a chord the desktop keeps, so isHeld must be false for it. In
    // PrintAndAltPrintKept, None and Alt expect false and Control expects true.
    for (const auto& [identifier, modifier] : chords)
        EXPECT_EQ(dispatch.isHeld(identifier), !GetParam().keptByTheDesktop.count(modifier))
            << static_cast<int>(modifier);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, HeldTest,
    testing::Values(
        HeldRow{"NothingKept", {}, "Hotkeys: PrintScreen, Ctrl+PrintScreen, Alt+PrintScreen"},
        HeldRow{"PrintAndAltPrintKept",
                {HotkeyModifier::None, HotkeyModifier::Alt},
                "Hotkeys: Ctrl+PrintScreen"},
        HeldRow{"EveryChordKept",
                {HotkeyModifier::None, HotkeyModifier::Control, HotkeyModifier::Alt},
                "Hotkeys: none"}),
    [](const testing::TestParamInfo<HeldRow>& info) { return info.param.name; });

TEST_F(HotkeyDispatchTest, NothingIsHeldBeforeRegistering) {
    HotkeyDispatch dispatch(service, Recording());
    EXPECT_FALSE(dispatch.isHeld(dispatch.screenHotkey()));
    EXPECT_EQ(dispatch.heldHotkeysNote().toStdString(), "Hotkeys: none");
}

TEST_F(HotkeyDispatchTest, TheHeldStateIsAnnouncedAtRegistrationAndWhenItChanges) {
    HotkeyDispatch dispatch(service, Recording());
    std::vector<std::string> notes;
    // The handler reads the note during the call, so the dispatch must have updated its state
    // before it announces the change.
    dispatch.setHeldChangedHandler(
        [&] { notes.push_back(dispatch.heldHotkeysNote().toStdString()); });
    dispatch.registerHotkeys();
    service.TakeBack(HotkeyModifier::None);
    // Exactly two notes: one for the registration as a whole, not one for each chord, and one for
    // the chord taken back.
    EXPECT_EQ(notes,
              (std::vector<std::string>{"Hotkeys: PrintScreen, Ctrl+PrintScreen, Alt+PrintScreen",
                                        "Hotkeys: Ctrl+PrintScreen, Alt+PrintScreen"}));
    service.Press(HotkeyModifier::None);
    EXPECT_TRUE(ran.empty()) << "a chord taken back reaches the program no more";
}

TEST_F(HotkeyDispatchTest, AGoneDispatchReceivesNoMorePresses) {
    {
        // The inner block ends the dispatch while the service lives on. Both callbacks must be
        // cleared by then, or a later press would reach a destroyed object.
        HotkeyDispatch dispatch(service, Recording());
        dispatch.registerHotkeys();
    }
    EXPECT_FALSE(service.handler);
    EXPECT_FALSE(service.heldChanged);
}

}  // namespace
