// The dispatch of the global hotkeys to the capture commands, on the fake hotkey service.
#include "app/HotkeyDispatch.h"
#include "TestApplication.h"
#include "platform/FakeHotkeyService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <string>
#include <vector>

namespace {

class HotkeyDispatchTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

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
        menuOpenAtCommand = QApplication::activePopupWidget() != nullptr;
    }

    FakeHotkeyService service;
    std::vector<std::string> ran;
    bool captureRunning = false;
    bool menuOpenAtCommand = false;
};

struct ChordRow {
    std::string name;
    HotkeyModifier modifier;
    std::string atomName;
    std::string command;
};
void PrintTo(const ChordRow& row, std::ostream* out) { *out << row.name; }

class ChordTest : public HotkeyDispatchTest, public testing::WithParamInterface<ChordRow> {};

TEST_P(ChordTest, APressRunsTheChordsCommandUnderItsAtom) {
    HotkeyDispatch dispatch(service, Recording());
    dispatch.registerHotkeys();
    service.Press(GetParam().modifier);
    EXPECT_EQ(ran, std::vector<std::string>{GetParam().command});
    const uint32_t atom = service.atoms.at(GetParam().atomName);
    const uint32_t identifiers[] = {dispatch.screenHotkey(), dispatch.windowHotkey(),
                                    dispatch.currentWindowHotkey()};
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
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    service.Press(HotkeyModifier::None);
    ASSERT_EQ(ran, std::vector<std::string>{"screen"});
    EXPECT_FALSE(menuOpenAtCommand);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(HotkeyDispatchTest, AGoneDispatchReceivesNoMorePresses) {
    {
        HotkeyDispatch dispatch(service, Recording());
        dispatch.registerHotkeys();
    }
    EXPECT_FALSE(service.handler);
}

}  // namespace
