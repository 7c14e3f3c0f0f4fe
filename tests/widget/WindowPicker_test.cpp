// The window picker and the window queries on a real X server with openbox and
// test-client windows whose titles, places and received clicks are known.
#include "capture/WindowPicker.h"
#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "TestClientWindow.h"
#include "TestConnection.h"
#include "capture/WindowSelectHint.h"
#include "platform/Platform.h"
#include "platform/x11/X11ToolkitDesktop.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Options = TestClientWindow::Options;

// Titles that test the decoding: an empty one, and one of many scripts in UTF-8.
const std::string kPlainTitle = "Plain window";
const std::string kUnicodeTitle = "Ünïcødé ☃ Заголовок 窓";
const std::string kLatin1Title = "Café crème";  // only in WM_NAME, as Latin-1
const std::string kHalfOffTitle = "Half off the screen";
const std::string kMenuTitle = "Override-redirect menu";

// The rectangles are given as left, top, right, bottom, so this one is 400 x 300 at (300, 150).
// The areas do not overlap, which leaves a single test window under each of the points used below.
constexpr Rect kPlainArea{300, 150, 700, 450};
// Relative to its window: on the screen it covers 320 to 440 and 170 to 210, so a point 30 to the
// right of and 30 below the window's corner hits the control.
constexpr Rect kPlainChild{20, 20, 140, 60};  // a control, in the window
constexpr Rect kUntitledArea{800, 150, 1100, 350};
constexpr Rect kUnicodeArea{300, 600, 700, 800};
constexpr Rect kLatin1Area{800, 600, 1100, 800};
// Of its 400 columns, 220 are on the screen and 180 beyond the edge. Its centre is at x = 1900, so
// that one is still visible.
constexpr Rect kHalfOffArea{1700, 450, 2100, 650};  // past the right edge at 1920
constexpr Rect kMenuArea{1200, 150, 1400, 300};
// Below the areas above, the lowest of which end at 800, and outside both places of the hint, so a
// click here meets neither a test window nor the hint.
constexpr Point kBareDesktop{1200, 950};

// For the plain window this gives 300 + 400 / 2 = 500 and 150 + 300 / 2 = 300.
Point Centre(const Rect& r) {
    return Point{static_cast<int32_t>(r.Left + r.Width() / 2),
                 static_cast<int32_t>(r.Top + r.Height() / 2)};
}

// Edges that coincide count as inside, so a rectangle is inside itself.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// Processes events until the condition holds; each pass sleeps until an event comes
// or 20 ms pass.
bool ProcessEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = 5s) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds succeeds without
    // processing any event.
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// No title and an empty title are different cases: nullopt leaves the title unset, while "" asks
// for a window with an empty one.
Options TitledWindow(std::optional<std::string> title, Rect geometry = Options().geometry) {
    Options options;
    options.title = std::move(title);
    options.geometry = geometry;
    return options;
}

// Takes the options by value and returns the changed copy, so that this and the next helpers can
// be nested around TitledWindow.
Options WithChild(Options options, Rect child) {
    options.child = child;
    return options;
}

Options OverrideRedirect(Options options) {
    options.overrideRedirect = true;
    return options;
}

Options HoldingThePointer(Options options) {
    options.grabPointer = true;
    return options;
}

Options Latin1NamedWindow(std::string name, Rect geometry) {
    // The title is left unset so that the Latin-1 name is the only one given to the window.
    Options options = TitledWindow(std::nullopt, geometry);
    options.latin1Name = std::move(name);
    return options;
}

// Global because a Qt message handler is a plain function and cannot carry an object with it. The
// fixture sets it to zero before each test and checks it after.
int xcbErrorMessages = 0;

void CountXcbErrors(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains("XCB error")) ++xcbErrorMessages;
    // An installed handler replaces Qt's own output, so the messages are printed here or they
    // would be lost.
    fprintf(stderr, "%s\n", qPrintable(message));
}

// The six client windows are made once and shared by the tests, while the driver, the platform and
// the picker are new for each test. The windows' press counts therefore run on from test to test,
// and a test has to compare with the count it started from.
class WindowPickerOnX : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Installed before anything else, so that errors from the making of the windows are
        // printed through it too.
        qInstallMessageHandler(CountXcbErrors);
        XSession& session = TestSession();
        plain = new TestClientWindow(session,
                                     WithChild(TitledWindow(kPlainTitle, kPlainArea), kPlainChild));
        untitled = new TestClientWindow(session, TitledWindow("", kUntitledArea));
        unicode = new TestClientWindow(session, TitledWindow(kUnicodeTitle, kUnicodeArea));
        latin1 = new TestClientWindow(session, Latin1NamedWindow(kLatin1Title, kLatin1Area));
        halfOff = new TestClientWindow(session, TitledWindow(kHalfOffTitle, kHalfOffArea));
        menu = new TestClientWindow(session, OverrideRedirect(TitledWindow(kMenuTitle, kMenuArea)));
    }
    static void TearDownTestSuite() {
        for (TestClientWindow* client : {plain, untitled, unicode, latin1, halfOff, menu})
            delete client;
        // Null gives Qt its own message handler back.
        qInstallMessageHandler(nullptr);
    }

    WindowPickerOnX()
        : driver(TestSession().Display()),
          platform(MakeX11Platform()),
          picker(std::make_unique<WindowPicker>(*platform)) {
        // Runs after the members were made, so the count covers the test itself and not the
        // setting up of its platform.
        xcbErrorMessages = 0;
    }
    // Every test thus also checks that no X error was reported to Qt. The body runs before the
    // members are destroyed, so the picker and the platform are still there when the count is
    // read.
    ~WindowPickerOnX() override { EXPECT_EQ(xcbErrorMessages, 0); }

    // The window queries the X11 capture back end is built on.
    WindowSystem& desktop() { return windows; }

    // Runs a pick in which the user does `user` (from the pick's own event loop).
    PickOutcome Pick(std::function<void()> user) {
        // The timer cannot fire before an event loop runs, and the next one to run is the pick's
        // own, so `user` acts while the pick is under way. It has to end the pick, by a click for
        // instance, or Pick() would go on waiting.
        QTimer::singleShot(0, user);
        return picker->Pick();
    }
    WindowSelectHint* Hint() const { return picker->Hint(); }

    // Needs a hint, so it may be called only while a pick is running.
    std::string HintTitle() const { return Hint()->TitleLabel()->text().toStdString(); }

    // Moves the pointer and waits until the hint shows `title`. A pointer that is
    // there already is moved away first: the hint follows moves only.
    bool MoveAndSee(Point p, const std::string& title) {
        // A step of one pixel is enough to make the next move a real one; the server reports no
        // motion for a pointer that stays where it is.
        if (driver.PointerPosition() == p) driver.MoveMouse(p.X + 1, p.Y);
        driver.MoveMouse(p.X, p.Y);
        // Processes events within the running pick, which is how the picker gets to see the
        // pointer's move. The hint is tested for null before its title is read.
        return ProcessEventsUntil([&] { return Hint() && HintTitle() == title; });
    }

    // Owned by the suite: made in SetUpTestSuite and deleted in TearDownTestSuite. Tests only look
    // at them and must not destroy them.
    static inline TestClientWindow* plain;
    static inline TestClientWindow* untitled;
    static inline TestClientWindow* unicode;
    static inline TestClientWindow* latin1;
    static inline TestClientWindow* halfOff;
    static inline TestClientWindow* menu;

    DesktopDriver driver;
    // Declared before the picker, which is built on it. Members are destroyed in reverse order, so
    // the picker goes first and does not outlive its platform.
    std::unique_ptr<Platform> platform;
    X11ToolkitDesktop windows;
    std::unique_ptr<WindowPicker> picker;
};

// ---- Window queries ---------------------------------------------------------------

TEST_F(WindowPickerOnX, WindowAtFindsTheClientWindowOfEachTopLevel) {
    // Filled inside the test because the window ids are known only once the server has made the
    // windows. The control's row expects the id of the window around it, and the bare desktop
    // expects 0.
    const struct {
        const char* name;
        Point point;
        uint32_t expected;
    } rows[] = {
        {"plain", Centre(kPlainArea), plain->Id()},
        {"child control", Point{kPlainArea.Left + 30, kPlainArea.Top + 30}, plain->Id()},
        {"untitled", Centre(kUntitledArea), untitled->Id()},
        {"override-redirect", Centre(kMenuArea), menu->Id()},
        {"half off the screen", Point{1900, 500}, halfOff->Id()},
        {"bare desktop", kBareDesktop, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(desktop().WindowAt(row.point), row.expected) << row.name;
    ASSERT_TRUE(driver.FrameGeometry(plain->Id()));
    // The point 5 to the right of and 3 below the frame's corner is on the window manager's
    // decoration, outside the client window, and must still lead to the client's id and not to the
    // frame's.
    const Rect frame = *driver.FrameGeometry(plain->Id());
    EXPECT_EQ(desktop().WindowAt(Point{frame.Left + 5, frame.Top + 3}), plain->Id()) << "title bar";
}

TEST_F(WindowPickerOnX, WindowTitleDecodesEachKindOfName) {
    const struct {
        const char* name;
        uint32_t window;
        std::string expected;
    } rows[] = {
        {"plain", plain->Id(), kPlainTitle},     {"empty", untitled->Id(), ""},
        {"UTF-8", unicode->Id(), kUnicodeTitle}, {"Latin-1 WM_NAME", latin1->Id(), kLatin1Title},
        {"root", desktop().DesktopWindow(), ""}, {"none", 0, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(desktop().WindowTitle(row.window), row.expected) << row.name;
}

// Titles as programs store them: WM_NAME in each of its types (compound text switches
// character sets with ISO 2022 escapes), alone or beside _NET_WM_NAME.
TEST_F(WindowPickerOnX, WindowTitleDecodesWmNameByItsType) {
    // A row lists the properties in the order they are set. The last row sets _NET_WM_NAME beside
    // WM_NAME with different texts, so the result shows which of the two was read.
    struct Property {
        const char* name;
        const char* type;
        std::string bytes;
    };
    const struct {
        const char* name;
        std::vector<Property> properties;
        std::string expected;
    } rows[] = {
        {"Latin-1 STRING", {{"WM_NAME", "STRING", "Caf\xe9 cr\xe8me"}}, "Café crème"},
        {"UTF8_STRING", {{"WM_NAME", "UTF8_STRING", "Ζαχαρένιο 日本"}}, "Ζαχαρένιο 日本"},
        {"compound text, Cyrillic after ASCII",
         {{"WM_NAME", "COMPOUND_TEXT", "xterm: \x1b-L\xbf\xe0\xd8\xd2\xd5\xe2, \xdc\xd8\xe0"}},
         "xterm: Привет, мир"},
        {"compound text, Greek",
         {{"WM_NAME", "COMPOUND_TEXT", "\x1b-F\xc5\xeb\xeb\xdc\xe4\xe1"}},
         "Ελλάδα"},
        {"compound text, Japanese",
         {{"WM_NAME", "COMPOUND_TEXT", "\x1b$(BF|K\\8l\x1b(B 1"}},
         "日本語 1"},
        {"compound text, Chinese",
         {{"WM_NAME", "COMPOUND_TEXT", "\x1b$)A\xd6\xd0\xce\xc4"}},
         "中文"},
        {"_NET_WM_NAME wins",
         {{"WM_NAME", "COMPOUND_TEXT", "\x1b-L\xbf\xe0\xd8\xd2\xd5\xe2"},
          {"_NET_WM_NAME", "UTF8_STRING", "Здравствуйте"}},
         "Здравствуйте"},
    };
    TestConnection client(TestSession().Display());
    for (const auto& row : rows) {
        // A new window for each row, so that a property from one row cannot influence the title of
        // the next.
        const xcb_window_t window = client.CreateWindow();
        for (const Property& property : row.properties)
            client.SetTextProperty(window, property.name, property.type, property.bytes);
        EXPECT_EQ(desktop().WindowTitle(window), row.expected) << row.name;
    }
}

TEST_F(WindowPickerOnX, WindowRectIsTheOuterFrameOffScreenPartIncluded) {
    for (TestClientWindow* client : {plain, unicode, halfOff}) {
        // The driver's answers serve as the reference: the frame with its decoration, and the
        // client area alone. The rectangle must equal the first and contain the second.
        const auto frame = driver.FrameGeometry(client->Id());
        const auto area = driver.WindowGeometry(client->Id());
        ASSERT_TRUE(frame && area);
        const auto rect = desktop().WindowRect(client->Id());
        ASSERT_TRUE(rect);
        EXPECT_EQ(*rect, *frame) << client->Id();
        EXPECT_TRUE(Inside(*area, *rect));
        EXPECT_GT(rect->Height(), area->Height()) << "the title bar is part of it";
    }
    // The window reaches past the screen, and its rectangle is not cut off at the edge.
    EXPECT_GT(desktop().WindowRect(halfOff->Id())->Right, 1920);
    // An override-redirect window is left alone by the window manager, so it has no frame and its
    // rectangle is exactly the area asked for.
    EXPECT_EQ(desktop().WindowRect(menu->Id()), kMenuArea);
    EXPECT_EQ(desktop().WindowRect(desktop().DesktopWindow()), (Rect{0, 0, 1920, 1080}));
}

TEST_F(WindowPickerOnX, ActivatedWindowBecomesTheForegroundWindow) {
    // Two windows in turn, so at least one activation has to take the foreground from another
    // window and cannot succeed just because the window was in front already.
    for (TestClientWindow* client : {plain, unicode}) {
        desktop().ActivateWindow(client->Id());
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return desktop().ForegroundWindow() == client->Id();
        })) << client->Id();
        // The same answer from the driver, so the test does not rest on the tested class's own
        // word.
        EXPECT_EQ(driver.ActiveWindow(), client->Id());
    }
}

TEST_F(WindowPickerOnX, VanishedWindowIsNoWindowAndNoError) {
    auto doomed = std::make_unique<TestClientWindow>(TestSession(), TitledWindow("Doomed"));
    const uint32_t id = doomed->Id();
    ASSERT_TRUE(desktop().WindowExists(id));
    desktop().ActivateWindow(id);
    // Brings the window to the foreground before it goes, so that the later check on
    // ForegroundWindow asks about a window that had been in front. The result is not checked, as
    // this is only preparation.
    ProcessEventsUntil([&] { return desktop().ForegroundWindow() == id; });
    doomed.reset();
    // Waits until the server no longer knows the window. Only then do the queries below ask about
    // an id that has gone.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !desktop().WindowExists(id); }));

    EXPECT_EQ(desktop().WindowTitle(id), "");
    EXPECT_EQ(desktop().WindowRect(id), std::nullopt);
    EXPECT_NE(desktop().ForegroundWindow(), id);
    // Asking for a window that is gone must do nothing; an X error reported to Qt would fail the
    // test in the fixture's destructor.
    desktop().ActivateWindow(id);
    EXPECT_EQ(desktop().WindowAt(Point{150, 150}), 0u) << "where it stood";
    QCoreApplication::processEvents();  // an error sent to Qt would be counted now
}

// ---- The hint ---------------------------------------------------------------------

// With the fonts of this system, not Tahoma's: each text stays on its one line, whole.
TEST_F(WindowPickerOnX, HintTextsStayOnOneLineUncut) {
    // Made directly, without a pick, because only the layout of its labels is measured here.
    WindowSelectHint hint(*platform->desktop);
    auto* caption = hint.findChild<QLabel*>("Label1");
    for (QLabel* label :
         {caption, hint.findChild<QLabel*>("Label2"), hint.findChild<QLabel*>("Label4")}) {
        ASSERT_NE(label, nullptr);
        const QFontMetrics metrics = label->fontMetrics();
        // The height the text takes when wrapped at the label's present width. A text too wide for
        // its label needs a second line and so shows up as extra height.
        const QRect needed =
            metrics.boundingRect(QRect(QPoint(0, 0), label->size()),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
        // With a line spacing of 15, one line stays below 30 and a wrapped text reaches it. The
        // next check then makes sure that the one line is not cut off at the bottom.
        EXPECT_LT(needed.height(), 2 * metrics.lineSpacing()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
    }
    EXPECT_LE(caption->geometry().bottom(), hint.TitleLabel()->geometry().top());
}

// ---- Picking ----------------------------------------------------------------------

TEST_F(WindowPickerOnX, HintShowsNoneAndThenTheTitleUnderThePointer) {
    std::string before;
    std::vector<std::string> seen;
    // Each title differs from the one before it, so a hint that failed to follow a move would
    // still show the old text and the wait would fail.
    const std::pair<Point, std::string> moves[] = {
        {Centre(kPlainArea), kPlainTitle},
        {Centre(kUntitledArea), ""},
        {Centre(kUnicodeArea), kUnicodeTitle},
        {Centre(kLatin1Area), kLatin1Title},
        {Point{1900, 500}, kHalfOffTitle},
        {Centre(kMenuArea), kMenuTitle},
        {kBareDesktop, ""},
    };
    const PickOutcome picked = Pick([&] {
        // Read before the pointer is moved for the first time, so it is the text the hint starts
        // with.
        before = HintTitle();
        for (const auto& [point, title] : moves) {
            EXPECT_TRUE(MoveAndSee(point, title)) << title << " shows " << HintTitle();
            if (title == kUnicodeTitle)
                driver.SaveScreenshot(::testing::TempDir() + "picker-hint.png");
        }
        // The right button cancels the pick. Without this click the pick's event loop would not
        // end and the test would hang.
        driver.Click(kBareDesktop.X, kBareDesktop.Y, 3);
    });
    EXPECT_EQ(before, "None");
    EXPECT_TRUE(picked.Cancelled());
}

// xterm keeps a title that Latin-1 cannot hold in WM_NAME as compound text, without
// _NET_WM_NAME; the hint shows it as the title bar does.
TEST_F(WindowPickerOnX, HintShowsAnXtermsCyrillicTitle) {
    const std::string title = "Терминал: проверка";
    ChildProcess::Options options;
    // A UTF-8 locale, so that xterm takes the title on its command line as UTF-8.
    options.environment = {TestSession().DisplayVariable(), "LC_ALL=C.UTF-8"};
    ChildProcess xterm({"xterm", "-geometry", "40x6+300+860", "-T", title}, options);
    const auto window = driver.WaitForWindowByClass("XTerm", 10s);
    ASSERT_TRUE(window);
    const auto type = driver.Run({"xprop", "-id", std::to_string(*window), "WM_NAME"});
    // Makes sure that xterm really stored the title as compound text. With another type the test
    // could pass without touching the decoding it is meant for.
    ASSERT_NE(type.output.find("COMPOUND_TEXT"), std::string::npos) << type.output;
    const auto area = driver.WindowGeometry(*window);
    ASSERT_TRUE(area);

    const PickOutcome picked = Pick([&] {
        EXPECT_TRUE(MoveAndSee(Centre(*area), title)) << "shows " << HintTitle();
        driver.SaveScreenshot(::testing::TempDir() + "picker-hint-xterm.png");
        driver.Click(kBareDesktop.X, kBareDesktop.Y, 3);
    });
    EXPECT_TRUE(picked.Cancelled());
}

TEST_F(WindowPickerOnX, LeftClickOnAControlPicksItsTopLevelAndNeverReachesIt) {
    const Point control{kPlainArea.Left + 30, kPlainArea.Top + 30};
    // The window is shared with other tests, so its count need not be zero here.
    const int pressesBefore = plain->Presses();
    driver.Click(control.X, control.Y);  // outside a pick the control does count
    // Shows that a press on the control is counted at all; without this, a missing press after the
    // pick would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return plain->Presses() == pressesBefore + 1; }, 5s));

    const PickOutcome picked = Pick([&] {
        EXPECT_TRUE(MoveAndSee(control, kPlainTitle));
        driver.Click(control.X, control.Y);
    });
    // The point is on the control, but the pick must name the window that contains it.
    EXPECT_EQ(picked.window, WindowTarget(plain->Id()));
    // A round trip to the client: a press it had received would be counted by now.
    driver.Click(control.X, control.Y);
    // Two presses are expected, the one before the pick and the one after it; a press that leaked
    // from the pick would be a third.
    ASSERT_TRUE(WaitUntil([&] { return plain->Presses() == pressesBefore + 2; }, 5s))
        << "the click of the pick reached the window";
}

TEST_F(WindowPickerOnX, RightClickCancelsAndOtherButtonsAreSwallowed) {
    const int pressesBefore = unicode->Presses();
    const PickOutcome picked = Pick([&] {
        EXPECT_TRUE(MoveAndSee(Centre(kUnicodeArea), kUnicodeTitle));
        // The middle button, both directions of the wheel and a side button. The pick must neither
        // end on them nor pass them on, and only the right button after them cancels it.
        for (int button : {2, 4, 5, 8})
            driver.Click(Centre(kUnicodeArea).X, Centre(kUnicodeArea).Y, button);
        driver.Click(Centre(kUnicodeArea).X, Centre(kUnicodeArea).Y, 3);
    });
    EXPECT_TRUE(picked.Cancelled());
    driver.Click(Centre(kUnicodeArea).X, Centre(kUnicodeArea).Y);
    // Only the click made after the pick may be counted, so the count rises by one although five
    // clicks were made at the same place during the pick.
    ASSERT_TRUE(WaitUntil([&] { return unicode->Presses() == pressesBefore + 1; }, 5s))
        << "a click of the pick reached the window";
}

TEST_F(WindowPickerOnX, ClickBeyondTheRightEdgePicksTheWindowOnTheEdge) {
    const PickOutcome picked = Pick([&] {
        driver.MoveMouse(5000, 500);  // the server keeps the pointer on the last column
        // Clicks where the pointer is, without giving a position, so the press comes from the last
        // column, x = 1919, where the half-hidden window is.
        driver.Run({"xdotool", "click", "1"});
    });
    EXPECT_EQ(picked.window, WindowTarget(halfOff->Id()));
}

TEST_F(WindowPickerOnX, HintJumpsToTheOtherCornerWhenThePointerEntersIt) {
    // The hint's place at the start and after each of the two jumps. The first point lies within
    // the hint at (10, 10) and the second within it at (1670, 904), so the second move sends it
    // back.
    std::vector<QPoint> corners;
    Pick([&] {
        auto hintPlace = [&] {
            return driver.FrameGeometry(static_cast<unsigned long>(Hint()->winId()));
        };
        corners.push_back(Hint()->pos());
        for (Point inside : {Point{50, 50}, Point{1700, 950}}) {
            driver.MoveMouse(inside.X, inside.Y);
            // Noted before events are processed again. The hint's corner timer needs the event
            // loop to fire, so this is still the place it is about to leave.
            const QPoint from = Hint()->pos();
            ProcessEventsUntil([&] { return Hint()->pos() != from; });
            // Qt knows the new position at once, while the window itself moves a little later.
            // Waiting until the two agree makes sure that the hint really is where the next move
            // expects it.
            ProcessEventsUntil([&] {
                auto place = hintPlace();
                return place && QPoint(place->Left, place->Top) == Hint()->pos();
            });
            corners.push_back(Hint()->pos());
        }
        driver.Click(kBareDesktop.X, kBareDesktop.Y, 3);
    });
    EXPECT_EQ(corners, (std::vector<QPoint>{{10, 10}, {1670, 904}, {10, 10}}));
}

TEST_F(WindowPickerOnX, ReleaseOverTheHintPicksTheHintWhichThenIsGone) {
    WindowHandle hint = 0;
    const PickOutcome picked = Pick([&] {
        // Kept in a variable outside the pick, because the hint no longer exists when the checks
        // at the end need its id.
        hint = static_cast<WindowHandle>(Hint()->winId());
        // With its timer stopped the hint does not jump away from the pointer, so it can be
        // clicked at all.
        Hint()->CornerTimer()->stop();  // so that it stays under the pointer
        // Waits until the server itself has the hint at this point, since a click sent earlier
        // could land on the desktop.
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return desktop().WindowAt(Point{100, 100}) == hint;
        }));
        driver.Click(100, 100);
    });
    EXPECT_NE(hint, 0u);
    EXPECT_EQ(picked.window, WindowTarget(hint));
    // The pick may return the hint's own id, yet by then that window is destroyed, so whoever uses
    // the result must expect a window that no longer exists.
    EXPECT_FALSE(desktop().WindowExists(hint));
}

TEST_F(WindowPickerOnX, PointerHeldByAnotherProgramEndsThePickSayingWhy) {
    // The pointer grab is held by this other client, so the server refuses the picker's own.
    auto holder = std::make_unique<TestClientWindow>(
        TestSession(), HoldingThePointer(TitledWindow("Holder", Rect{1200, 700, 1300, 800})));
    QElapsedTimer timer;
    timer.start();
    // Called directly and without a user, so nothing but the refusal can bring it to an end.
    const PickOutcome refused = picker->Pick();
    EXPECT_TRUE(refused.window.Empty());
    EXPECT_NE(refused.failure.find("holding the mouse"), std::string::npos) << refused.failure;
    // The time is recorded and printed for information only; no limit is set on it.
    RecordProperty("refused_pick_ms", static_cast<int>(timer.elapsed()));
    std::printf("A pick with the pointer held elsewhere ended after %lld ms\n",
                static_cast<long long>(timer.elapsed()));
    EXPECT_FALSE(picker->Running());
    // Destroying the holder gives the pointer free, and the same picker object must then be able
    // to start a new pick.
    holder.reset();

    // Once the other program lets go, picking works again.
    const PickOutcome picked = Pick([&] {
        EXPECT_TRUE(MoveAndSee(Centre(kPlainArea), kPlainTitle));
        driver.Click(Centre(kPlainArea).X, Centre(kPlainArea).Y);
    });
    EXPECT_EQ(picked.window, WindowTarget(plain->Id()));
}

TEST_F(WindowPickerOnX, IdlePickSleepsUntilAnEventComes) {
    int wakeUps = 0;
    // Declared after the counter and therefore destroyed before it, which ends the connection
    // while the counter still exists.
    QObject context;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     &context, [&] { ++wakeUps; });
    double cpuSeconds = 0;
    // Declared in the test and not in the user's function, because the inner timer fires two
    // seconds later, when that function has long returned.
    timespec start{};
    const PickOutcome picked = Pick([&] {
        // Set back to zero when the pick is already running, so that the wake-ups needed to start
        // it do not count.
        wakeUps = 0;
        // The processor time of the whole process, not the time on the clock, so sleeping costs
        // nothing.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        QTimer::singleShot(2000, [&] {
            timespec end{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
            // The nanoseconds may come out negative and are then made good by the seconds: from
            // 1.9 s to 2.1 s gives 1 - 0.8 = 0.2.
            cpuSeconds =
                double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
            driver.Click(kBareDesktop.X, kBareDesktop.Y, 3);
        });
    });
    EXPECT_TRUE(picked.Cancelled());
    RecordProperty("idle_pick_cpu_ms", static_cast<int>(cpuSeconds * 1000));
    RecordProperty("idle_pick_wake_ups", wakeUps);
    std::printf("Two seconds of an idle pick: %.1f ms of CPU, %d wake-ups\n", cpuSeconds * 1000,
                wakeUps);
    // The hint's timer wakes the loop ten times a second; a loop that polled would
    // wake thousands of times.
    EXPECT_LT(wakeUps, 200);
}

// Last in the file: quitting leaves the application's loop ended for good.
TEST_F(WindowPickerOnX, QuittingDuringAPickReleasesTheGrab) {
    // The application is told to quit from inside the pick's own loop. The pick must take that as
    // a cancel and return, although no button was pressed.
    const PickOutcome picked = Pick([] { QCoreApplication::exit(0); });
    EXPECT_TRUE(picked.Cancelled());
    EXPECT_FALSE(picker->Running());
    // Another program can have the pointer now.
    EXPECT_NO_THROW(
        TestClientWindow(TestSession(), HoldingThePointer(TitledWindow("Next holder"))));
}

}  // namespace
