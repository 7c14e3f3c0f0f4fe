// Hiding to the notification area and coming back, as a user does it: keys, the
// menu, the window manager's minimise, presses on the real tray icon, a second
// start, the start switch, a desktop without a tray, and the rolled-up window's
// fixed height.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <functional>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"
#include "WindowManagerState.h"

using namespace std::chrono_literals;

namespace {

// The program is driven from outside: one helper sends keys and clicks, another reads what the
// window manager and the tray report, and the predicates of the fixture turn that into hidden,
// shown in front or minimised. Everything happens in other processes, so an action is followed by
// a wait for the state it should lead to. Whether a tray is there decides if hiding withdraws or
// minimises the window, so tests settle that first. Presses on the icon share the time of the last
// one, which keeps them from merging into double clicks.
constexpr char kWindowClass[] = "TfrmPMDMain";
constexpr char kProgramInstance[] = "pelimond-screenshot";
using IcccmState = WindowManagerState::IcccmState;

class TrayTest : public testing::Test {
protected:
    // The session outlives a single test, and some tests stop the tray host, so it is brought back
    // here when it is not running.
    void SetUp() override {
        if (!TestSession().TrayHostRunning()) TestSession().StartTrayHost();
    }

    ChildProcess Start(const std::vector<std::string>& arguments = {}) {
        return StartProgram(desktop.Display(), runtime.Path(), arguments);
    }

    // Started shown: its window, once it is in front and its icon is docked.
    xcb_window_t StartShown(ChildProcess& program) {
        // The child goes out through the parameter, which leaves the return value for the window.
        // A failure recorded here does not end the calling test, so callers check for 0
        // themselves.
        program = Start();
        const auto window = desktop.WaitForWindowByClass(kWindowClass, 10s);
        if (!window) {
            ADD_FAILURE() << "the main window did not appear";
            return 0;
        }
        EXPECT_TRUE(WaitUntil([&] { return ShownInFront(*window); }, 10s));
        // Without a docked icon a hide command would minimise the window instead of withdrawing
        // it, so tests must not begin before this.
        EXPECT_TRUE(WaitForIcon());
        return static_cast<xcb_window_t>(*window);
    }

    bool WaitForIcon() {
        return WaitUntil([&] { return wm.TrayIcon(kProgramInstance).has_value(); }, 10s);
    }

    // Withdrawn: not on the screen and not on the taskbar.
    bool Hidden(xcb_window_t window) {
        // Being unmapped is not enough, as a minimised window is unmapped too; the taskbar listing
        // and the state tell the two apart.
        return !wm.IsMapped(window) && !wm.IsListed(window) &&
               wm.StateOf(window) == IcccmState::Withdrawn;
    }

    bool ShownInFront(xcb_window_t window, const std::vector<xcb_window_t>& others = {}) {
        // A mapped window can still lie behind another or lack the focus, so the active window and
        // the stacking order are asked as well.
        return wm.IsMapped(window) && wm.IsListed(window) &&
               wm.StateOf(window) == IcccmState::Normal && desktop.ActiveWindow() == window &&
               wm.IsTopmostOf(window, others);
    }

    // Minimised by the window manager: off the screen, still on the taskbar.
    bool Minimised(xcb_window_t window) {
        return !wm.IsMapped(window) && wm.IsListed(window) &&
               wm.StateOf(window) == IcccmState::Iconic;
    }

    // What the window looks like to the window manager, for failure messages.
    std::string Describe(xcb_window_t window) {
        const char* states[] = {"withdrawn", "normal", "iconic"};
        return std::string(wm.IsMapped(window) ? "mapped" : "unmapped") +
               (wm.IsListed(window) ? ", listed" : ", not listed") + ", " +
               states[static_cast<int>(wm.StateOf(window))] +
               (desktop.ActiveWindow() == window ? ", active" : ", not active");
    }

    bool WaitHidden(xcb_window_t window) {
        return WaitUntil([&] { return Hidden(window); }, 10s);
    }

    bool WaitShownInFront(xcb_window_t window, const std::vector<xcb_window_t>& others = {}) {
        return WaitUntil([&] { return ShownInFront(window, others); }, 10s);
    }

    void MoveToIcon() {
        const auto icon = wm.TrayIcon(kProgramInstance);
        ASSERT_TRUE(icon) << "no icon in the tray";
        // An icon at left 100 and 24 wide has its centre at 112.
        const Point centre{icon->Left + static_cast<int32_t>(icon->Width() / 2),
                           icon->Top + static_cast<int32_t>(icon->Height() / 2)};
        // A move to where the pointer is already would wait for a motion that never comes.
        if (wm.Pointer() != centre) desktop.MoveMouse(centre.X, centre.Y);
    }

    // Two presses on the icon that come quicker than a double click are one double
    // click, so each press waits for the double-click time since the one before.
    void PressButton(int button) {
        const auto interval =
            std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        // With an interval of 400 ms and the last press 150 ms ago, 400 + 100 - 150 leaves 350 ms
        // to wait. A negative result means the interval is already over.
        SleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(
            lastPress_ + interval + 100ms - std::chrono::steady_clock::now()));
        desktop.ButtonDown(button);
        // Taken at the press, not the release, because a double click is timed from press to
        // press.
        lastPress_ = std::chrono::steady_clock::now();
    }

    void PressIcon(int button) {
        // Button events carry no position of their own and land where the pointer is, so the move
        // comes first.
        MoveToIcon();
        PressButton(button);
        desktop.ButtonUp(button);
    }

    // The title bar's minimise button, in the test theme's layout (icon, label,
    // iconify, maximise, close).
    void ClickMinimiseButton(xcb_window_t window) {
        const auto frame = desktop.FrameGeometry(window);
        ASSERT_TRUE(frame);
        // Counted from the right edge, where the buttons sit, so the window's width does not
        // matter. The offsets fit the test theme alone and have to change with it.
        desktop.Click(frame->Right - 43, frame->Top + 10);
    }

    // The window manager's window menu, opened on the title bar, and its Iconify item.
    void IconifyFromWindowMenu(xcb_window_t window) {
        const auto frame = desktop.FrameGeometry(window);
        ASSERT_TRUE(frame);
        // Button 3 in the middle of the title bar keeps clear of the icon and the buttons at its
        // ends.
        desktop.Click(frame->Left + static_cast<int>(frame->Width() / 2), frame->Top + 10, 3);
        desktop.Key("n");
    }

    // Our own windows that are shown besides the main window and the tray icon, such
    // as a popup menu.
    int OtherShownWindows(xcb_window_t window) {
        const auto icon = wm.TrayIconWindow(kProgramInstance);
        int count = 0;
        // The program's windows are found by instance name, which also covers popups that do not
        // have the main window's class.
        for (xcb_window_t w : wm.WindowsOfClass(kProgramInstance))
            if (w != window && w != icon && wm.IsMapped(w)) ++count;
        return count;
    }

    void Activate(xcb_window_t window) {
        // The sync option makes xdotool wait until the window is really active before it returns.
        desktop.Run({"xdotool", "windowactivate", "--sync", std::to_string(window)});
    }

    DesktopDriver desktop{TestSession().Display()};
    WindowManagerState wm{TestSession().Display()};
    PrivateFolder runtime;
    // Starts at the clock's zero, so the first press of a test normally finds the interval long
    // over.
    std::chrono::steady_clock::time_point lastPress_{};
};

TEST_F(TrayTest, EachHideCommandWithdrawsTheWindowAndAPressOnTheIconBringsItBack) {
    ChildProcess program;
    const xcb_window_t window = StartShown(program);
    ASSERT_NE(window, 0u);

    struct Row {
        const char* name;
        std::function<void()> hide;
    };
    // The actions capture the window by reference and run later, one by one, in the loop below.
    const Row rows[] = {
        {"Esc", [&] { desktop.Key("Escape"); }},
        {"the Capture menu's item",
         [&] {
             desktop.Key("alt+c");
             desktop.Key("h");
         }},
        {"the minimise button", [&] { ClickMinimiseButton(window); }},
        {"the window menu's Iconify", [&] { IconifyFromWindowMenu(window); }},
        {"a left press on the icon", [&] { PressIcon(1); }},
        {"a right press on the icon", [&] { PressIcon(3); }},
        {"a middle press on the icon", [&] { PressIcon(2); }},
    };
    // Each row starts from a shown window and ends with one, so the rows can follow each other in
    // the same process.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(ShownInFront(window));
        row.hide();
        EXPECT_TRUE(WaitHidden(window)) << "hidden, with no taskbar entry";
        // The icon is the way back for a window with no taskbar entry, and the next press needs
        // it.
        EXPECT_TRUE(wm.TrayIcon(kProgramInstance)) << "the icon stays";
        PressIcon(1);
        EXPECT_TRUE(WaitShownInFront(window)) << Describe(window);
    }
    EXPECT_TRUE(program.Running());
}

TEST_F(TrayTest, EveryButtonCountsOnItsPressAndADoubleClickOnlyOnce) {
    ChildProcess program;
    const xcb_window_t window = StartShown(program);
    ASSERT_NE(window, 0u);
    // The pointer stays on the icon from here on, so presses and releases can be sent apart and
    // the window checked while the button is still down.
    MoveToIcon();
    struct Row {
        int button;
        bool hides;
    };
    // The rows alternate between hiding and showing, and every button has one turn at each: 1
    // hides and 3 shows, 2 does both, then 3 hides and 1 shows.
    for (const Row row :
         {Row{1, true}, Row{3, false}, Row{2, true}, Row{2, false}, Row{3, true}, Row{1, false}}) {
        SCOPED_TRACE("button " + std::to_string(row.button));
        PressButton(row.button);
        if (row.hides)
            EXPECT_TRUE(WaitHidden(window)) << "before the button is released";
        else
            EXPECT_TRUE(WaitShownInFront(window)) << "before the button is released";
        desktop.ButtonUp(row.button);
        // Checked after the release, since a menu could also open on that.
        EXPECT_EQ(OtherShownWindows(window), 0) << "no menu pops up";
    }

    // The second press of a double click is the double click, which does not count:
    // the window is hidden once, and the next press shows it.
    PressButton(1);
    desktop.ButtonUp(1);
    // Sent directly and not through PressButton, whose wait would push it out of the double-click
    // time.
    desktop.ButtonDown(1);
    desktop.ButtonUp(1);
    EXPECT_TRUE(WaitHidden(window)) << Describe(window);
    PressButton(1);
    EXPECT_TRUE(WaitShownInFront(window)) << Describe(window);
    desktop.ButtonUp(1);
}

TEST_F(TrayTest, ASecondStartBringsTheWindowInFrontOfAnother) {
    ChildProcess program;
    const xcb_window_t window = StartShown(program);
    ASSERT_NE(window, 0u);
    // This window belongs to the test process, so it stands in for another program without
    // starting one.
    QWidget other;
    other.setWindowTitle("another program");
    other.setGeometry(300, 200, 1200, 700);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const auto otherWindow = static_cast<xcb_window_t>(other.winId());

    struct Row {
        const char* name;
        bool hideFirst;
    };
    for (const Row row : {Row{"behind another window", false}, Row{"hidden", true}}) {
        SCOPED_TRACE(row.name);
        if (row.hideFirst) {
            PressIcon(1);
            ASSERT_TRUE(WaitHidden(window));
        }
        // The other window is put in front in both rows, so the program has to raise itself above
        // it and take the focus, not merely become visible.
        Activate(otherWindow);
        ASSERT_TRUE(WaitUntil([&] { return ShownInFront(otherWindow, {window}); }, 5s));
        ChildProcess second = Start();
        // Code 1 shows that the second start handed over, so the window that comes to the front is
        // the first instance's.
        EXPECT_EQ(second.Wait(10s), 1);
        EXPECT_TRUE(WaitShownInFront(window, {otherWindow}));
    }
}

TEST_F(TrayTest, StartedWithTheSwitchTheWindowIsGoneAfterItsFirstShowingWithTheIconThere) {
    ChildProcess program = Start({"minimized"});
    ASSERT_TRUE(WaitForIcon());
    std::vector<xcb_window_t> windows;
    // The assignment inside the condition keeps the list that ended the wait, so the window can be
    // used afterwards.
    ASSERT_TRUE(
        WaitUntil([&] { return !(windows = wm.WindowsOfClass(kWindowClass)).empty(); }, 10s));
    const xcb_window_t window = windows.front();
    // The window may be mapped too briefly for polling to catch it, so the test asks whether the
    // window manager ever framed it, which lasts beyond the moment.
    EXPECT_TRUE(WaitUntil([&] { return wm.FramedWindows().contains(window); }, 10s))
        << "the window manager took the window in: it was shown";
    EXPECT_TRUE(WaitHidden(window)) << Describe(window);
    EXPECT_TRUE(wm.TrayIcon(kProgramInstance));
    EXPECT_TRUE(program.Running());

    PressIcon(1);
    EXPECT_TRUE(WaitShownInFront(window)) << Describe(window);
}

TEST_F(TrayTest, AnyOtherCommandLineKeepsTheWindowShown) {
    // The switch is the lone lower-case word; these rows differ from it by a capital, by a slash
    // and by a word in front.
    const std::vector<std::vector<std::string>> rows = {
        {"Minimized"}, {"/minimized"}, {"x", "minimized"}};
    for (const auto& arguments : rows) {
        // The last row, for example, is traced as "minimized as argument 2".
        SCOPED_TRACE(arguments.back() + " as argument " + std::to_string(arguments.size()));
        ChildProcess program = Start(arguments);
        const auto found = desktop.WaitForWindowByClass(kWindowClass, 10s);
        ASSERT_TRUE(found);
        const auto window = static_cast<xcb_window_t>(*found);
        ASSERT_TRUE(WaitShownInFront(window));
        // The window is painted (the capture buttons show) and its menu opens: the
        // program has gone on well past its first paint.
        const std::string picture = runtime.Path() + "/window.png";
        ASSERT_TRUE(WaitUntil(
            [&] {
                desktop.Run({"import", "-window", std::to_string(window), picture});
                const auto colours = desktop.Run({"identify", "-format", "%k", picture});
                // The format %k gives the number of distinct colours, and a blank window has very
                // few. The leading 0 turns empty output into 0 where std::stoi would otherwise
                // throw, and leaves a number such as 57 unchanged.
                return colours.exitCode == 0 && std::stoi("0" + colours.output) > 2;
            },
            10s));
        desktop.Key("alt+c");
        EXPECT_TRUE(WaitUntil([&] { return OtherShownWindows(window) == 1; }, 10s));
        desktop.Key("Escape");
        EXPECT_TRUE(ShownInFront(window));
        // The rows share a runtime folder, so a program left running would make the next start
        // hand over to it.
        program.Stop();
    }
}

TEST_F(TrayTest, WithoutATrayHidingMinimisesAndOnceATrayIsBackItHidesAgain) {
    TestSession().StopTrayHost();
    ChildProcess program = Start();
    // StartShown is no use here, because it also waits for an icon that has no tray to dock in.
    const auto found = desktop.WaitForWindowByClass(kWindowClass, 10s);
    ASSERT_TRUE(found);
    const auto window = static_cast<xcb_window_t>(*found);
    ASSERT_TRUE(WaitShownInFront(window));

    struct Row {
        const char* name;
        std::function<void()> hide;
    };
    // The first command comes again at the end, to see that a window restored from minimised can
    // be hidden once more.
    const Row rows[] = {
        {"Esc", [&] { desktop.Key("Escape"); }},
        {"the minimise button", [&] { ClickMinimiseButton(window); }},
        {"Esc once more after coming back", [&] { desktop.Key("Escape"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.hide();
        EXPECT_TRUE(WaitUntil([&] { return Minimised(window); }, 10s))
            << "minimised and still on the taskbar, so the user can get back: " << Describe(window);
        Activate(window);  // as a taskbar does
        EXPECT_TRUE(WaitShownInFront(window)) << Describe(window);
    }

    TestSession().StartTrayHost();
    // Only with the icon docked does Esc withdraw the window; sent earlier, it could still
    // minimise it.
    ASSERT_TRUE(WaitForIcon()) << "the icon docks in the tray that came";
    desktop.Key("Escape");
    EXPECT_TRUE(WaitHidden(window)) << Describe(window);
    PressIcon(1);
    // The window was minimised earlier in this run, so this also shows that no trace of that state
    // is left when it returns from the tray.
    EXPECT_TRUE(WaitShownInFront(window)) << "not taken for minimised when shown again";
}

TEST_F(TrayTest, StartedWithTheSwitchWithoutATrayTheWindowIsMinimisedInstead) {
    TestSession().StopTrayHost();
    ChildProcess program = Start({"minimized"});
    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(
        WaitUntil([&] { return !(windows = wm.WindowsOfClass(kWindowClass)).empty(); }, 10s));
    const xcb_window_t window = windows.front();
    EXPECT_TRUE(WaitUntil([&] { return Minimised(window); }, 10s)) << Describe(window);
    Activate(window);
    EXPECT_TRUE(WaitShownInFront(window)) << Describe(window);
}

TEST_F(TrayTest, TheFirstCapturePlacesTheWindowAndLaterOnesLeaveItWhereItIs) {
    ChildProcess program;
    const xcb_window_t window = StartShown(program);
    ASSERT_NE(window, 0u);
    // Before the first capture the window is rolled up, so its height is the menu's plus 80: a
    // window 105 high has a menu of 25.
    const int rolledUpHeight = static_cast<int>(desktop.WindowGeometry(window)->Height());
    const int menuHeight = rolledUpHeight - 80;  // above the capture buttons and the roll bar
    const auto work = wm.WorkArea();
    ASSERT_TRUE(work);
    const int w = static_cast<int>(work->Width());
    const int h = static_cast<int>(work->Height());
    // The whole desktop, 1920 x 1080, at 80 % of the work area's width below the roll bar,
    // but no taller than 80 % of the work area.
    const int clientWidth = w * 8 / 10;
    // For a work area of 1920 x 1040 the width is 1536, and 1536 * 1080 / 1920 + 80 gives 944.
    // That is more than 80 % of 1040, so the height becomes 832.
    const int clientHeight = std::min(clientWidth * 1080 / 1920 + 80, h * 8 / 10);
    // The position is taken from the frame and the size from the client area, because the window
    // manager's borders lie between the two. In a 1920 x 1040 work area the frame must start at
    // 192, 104.
    const auto placedAsFirst = [&](int height) {
        const auto frame = desktop.FrameGeometry(window);
        const auto client = desktop.WindowGeometry(window);
        return ShownInFront(window) && frame && client && frame->Left == w / 10 &&
               frame->Top == h / 10 && client->Width() == clientWidth &&
               client->Height() == menuHeight + height;
    };
    const auto captureScreen = [&] {
        desktop.Key("alt+c");
        desktop.Key("s");
        // The wait also makes sure that the next check sees the window after the capture; without
        // it, the placement from before could satisfy the check at once.
        EXPECT_TRUE(WaitHidden(window)) << "hidden while the shot is taken";
    };

    captureScreen();
    EXPECT_TRUE(WaitUntil([&] { return placedAsFirst(clientHeight); }, 10s))
        << "placed from the screen's corner: " << Describe(window);

    // Several rounds make a small shift visible that one capture might repeat, such as the
    // thickness of the frame.
    for (int capture = 0; capture < 3; ++capture) {
        captureScreen();
        EXPECT_TRUE(WaitUntil([&] { return placedAsFirst(clientHeight); }, 10s))
            << "a later capture neither moves nor resizes: " << Describe(window);
    }

    desktop.Key("ctrl+t");
    // The height of 80 stands for the rolled-up part below the menu; position and width have to
    // stay as placed.
    EXPECT_TRUE(WaitUntil([&] { return placedAsFirst(80); }, 10s)) << "rolled up in place";
    captureScreen();
    EXPECT_TRUE(WaitUntil([&] { return placedAsFirst(clientHeight); }, 10s))
        << "a capture unrolls it to the height it had: " << Describe(window);
}

TEST_F(TrayTest, RolledUpTheHeightIsFixedAndTheWidthFollowsDownToItsMinimum) {
    ChildProcess program;
    const xcb_window_t window = StartShown(program);
    ASSERT_NE(window, 0u);
    const Rect start = *desktop.WindowGeometry(window);

    // Drags of the frame's bottom-right corner and of its bottom edge.
    const auto drag = [&](int fromX, int fromY, int toX, int toY) {
        desktop.MoveMouse(fromX, fromY);
        desktop.ButtonDown(1);
        // The stop halfway gives the window manager motion while the button is down, before the
        // pointer reaches its goal.
        desktop.MoveMouse((fromX + toX) / 2, (fromY + toY) / 2);
        desktop.MoveMouse(toX, toY);
        desktop.ButtonUp(1);
    };
    const auto corner = [&] {
        const Rect frame = *desktop.FrameGeometry(window);
        // A few pixels inside the frame's edges, where the window manager takes a press as a
        // resize from the corner.
        return std::pair{frame.Right - 3, frame.Bottom - 2};
    };
    const auto geometryIs = [&](int64_t width, int64_t height) {
        return WaitUntil(
            [&] {
                const auto g = desktop.WindowGeometry(window);
                return g && g->Width() == width && g->Height() == height;
            },
            10s);
    };

    auto [x, y] = corner();
    // The drag asks for 250 more in width and 300 more in height, and only the width may follow.
    drag(x, y, x + 250, y + 300);
    EXPECT_TRUE(geometryIs(start.Width() + 250, start.Height())) << "wider, not taller";

    // The corner has moved with the wider window, so it is read again before each new drag.
    std::tie(x, y) = corner();
    // The grip is 100 pixels left of the corner, on the bottom edge, so only the height is asked
    // to change. The second drag can start from the same point because the first must leave the
    // edge where it was.
    drag(x - 100, y, x - 100, y - 40);
    drag(x - 100, y, x - 100, y + 200);
    EXPECT_TRUE(geometryIs(start.Width() + 250, start.Height())) << "the bottom edge stays";

    std::tie(x, y) = corner();
    // The window is 250 wider than at the start and is asked to shrink by 600, so it has to stop
    // after 250, at its starting width.
    drag(x, y, x - 600, y - 50);
    EXPECT_TRUE(geometryIs(start.Width(), start.Height()))
        << "narrower down to the width of the capture buttons, not shorter";
}

TEST_F(TrayTest, BeforeTheFirstCaptureTheRollBarAndCtrlTDoNothing) {
    ChildProcess program;
    const xcb_window_t window = StartShown(program);
    ASSERT_NE(window, 0u);
    const Rect before = *desktop.WindowGeometry(window);

    desktop.Key("ctrl+t");
    // The roll bar runs across the window below the capture buttons.
    const int menuHeight = static_cast<int>(before.Height()) - 80;
    desktop.Click(before.Left + static_cast<int>(before.Width() / 2), before.Top + menuHeight + 71);
    desktop.Key("alt+v");  // a round trip: the View menu opens once the program has caught up
    EXPECT_TRUE(WaitUntil([&] { return OtherShownWindows(window) == 1; }, 10s));
    desktop.Key("Escape");
    // The whole rectangle is compared, so a window that moved without changing its size would fail
    // as well.
    EXPECT_EQ(desktop.WindowGeometry(window), before);
    EXPECT_TRUE(ShownInFront(window));
}

}  // namespace
