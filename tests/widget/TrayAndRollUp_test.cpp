// The real main window under a window manager and a tray: hiding in the middle of a
// drag, the nested restore, the first placement for a picture, the two heights, a
// maximised window, and the start switch's first paint.
#include "app/RollUp.h"
#include "app/WindowVisibility.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "MainWindowUnderTest.h"
#include "TestPictures.h"

using namespace std::chrono_literals;

namespace {

// Counts the events of some types that a widget receives.
class EventCounter : public QObject {
public:
    // Counting starts here, so events the widget received earlier are not in the counts. A test
    // keeps the counter as a local variable, so it is destroyed before the window of the fixture,
    // and Qt drops a destroyed filter from the watched object by itself.
    EventCounter(QObject* watched, std::initializer_list<QEvent::Type> types) : types_(types) {
        watched->installEventFilter(this);
    }
    // A type that has not occurred gives 0, and so does a type missing from the constructor's
    // list, because QHash::value() returns a default for an absent key.
    int Count(QEvent::Type type) const { return counts_.value(type); }

    // Optional hook, called after the count of the event was raised and before the widget handles
    // the event. A callback can therefore compare the counts as they stand at that very moment.
    std::function<void(QEvent::Type)> onEvent;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (types_.contains(event->type())) {
            ++counts_[event->type()];
            if (onEvent) onEvent(event->type());
        }
        // False lets the event go on to the widget; true would swallow it, and the window would
        // neither paint nor hide as usual.
        return false;
    }

private:
    QList<QEvent::Type> types_;
    QHash<QEvent::Type, int> counts_;
};

class TrayAndRollUpTest : public testing::Test, protected MainWindowUnderTest {
protected:
    // Only makes the window and leaves showing it to each test, because the start switch has to be
    // set before the first show.
    void SetUp() override { MakeWindow(); }

    // Being shown and being active are two steps: the window manager grants activation later, so a
    // test that sends keys or checks the focus needs the second wait as well. The helper returns
    // void because the ASSERT macros leave it by a plain return.
    void ShowForm() {
        ASSERT_TRUE(ShowWindow());
        ASSERT_TRUE(WaitActive());
    }

    bool WaitActive() {
        // Events are processed within each check, since Qt learns of the activation from an event
        // and isActiveWindow() would otherwise keep its old answer until the ten seconds are over.
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return form->isActiveWindow();
            },
            10s);
    }

    // What a capture does around its picture: hide, take the picture, show it.
    void Capture(int width, int height) {
        // The order matters: the picture is put in while the window is hidden, so the restore is
        // what brings the window up with the picture already there. The final wait keeps a test
        // from measuring a window that is not exposed yet.
        form->visibility().hideToTray();
        PutPicture(MakeScreenshotLikePicture(width, height));
        form->visibility().restore();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    std::optional<Rect> Frame() {
        return desktop.FrameGeometry(static_cast<unsigned long>(form->winId()));
    }

    // Waits until the window manager has the window's frame at the place.
    bool WaitFrameAt(int left, int top) {
        // Compares the frame's corner only; its size is left to WaitClientSize. As long as no
        // frame is found the condition is simply false and the wait goes on.
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                const auto frame = Frame();
                return frame && frame->Left == left && frame->Top == top;
            },
            10s);
    }

    bool WaitClientSize(int width, int height) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                // The size of the central widget, which leaves out the menu bar. A form resized to
                // a height of 700 is therefore awaited here as 700 - MenuHeight().
                const QSize size = form->centralWidget()->size();
                return size == QSize(width, height);
            },
            10s);
    }

    // The frame and state as the window manager has them, for failure messages.
    std::string Describe() {
        // Asks for the frame once and builds the whole text from that answer, so the four numbers
        // belong together even if the window is still moving.
        const auto f = Frame();
        if (!f) return "no frame";
        return "frame (" + std::to_string(f->Left) + ", " + std::to_string(f->Top) + ") " +
               std::to_string(f->Width()) + " x " + std::to_string(f->Height()) +
               (form->isMaximized() ? ", maximised" : "") + (form->isVisible() ? "" : ", hidden");
    }

    int MenuHeight() const { return form->menuBar()->height(); }

    void SaveScreenshot(const char* name) {
        // Without the variable this does nothing, so an ordinary run neither writes pictures nor
        // spends the 200 ms, during which the event loop runs and pending paints can finish.
        const char* folder = std::getenv("PMDS_SCREENSHOT_DIR");
        if (!folder) return;
        QTest::qWait(200);
        desktop.SaveScreenshot(std::string(folder) + "/" + name);
    }

    DesktopDriver desktop{TestSession().Display()};
};

TEST_F(TrayAndRollUpTest, HidingDuringASelectionDragEndsItWithTheCornersOrdered) {
    ShowForm();
    Capture(640, 480);
    ASSERT_TRUE(WaitActive());
    ImageView* view = form->PictureView();
    // The centre leaves room for a drag in any direction, here 150 pixels to the left and 100 up,
    // without leaving the view.
    const QPoint pressed = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, {}, pressed);
    QTest::mouseMove(view, pressed - QPoint(150, 100));  // up and to the left
    // A copy from the middle of the drag, to be compared with the selection after hiding. The
    // pressed corner is in Left and Top, and the moving one in Right and Bottom.
    const Rect dragged = form->Document().Selection();
    ASSERT_TRUE(form->Document().Selecting());
    ASSERT_GT(dragged.Left, dragged.Right) << "the corners are not in order during the drag";
    ASSERT_GT(dragged.Top, dragged.Bottom);

    // The key goes to the widget with the focus, as a real key press would, or to the form if
    // nothing has the focus. The mouse button is not released in this test, so hiding alone has to
    // end the drag.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Document().Selecting());
    EXPECT_FALSE(form->Document().Drawing());
    // The expected rectangle is the dragged one with its corners exchanged: a drag that stood at
    // {400, 300, 250, 200} must end as {250, 200, 400, 300}, with the same extent.
    EXPECT_EQ(form->Document().Selection(),
              (Rect{dragged.Right, dragged.Bottom, dragged.Left, dragged.Top}))
        << "the selection as far as it got";
    EXPECT_TRUE(form->actCrop->isEnabled()) << "the commands follow the ended drag";
}

TEST_F(TrayAndRollUpTest, ARestoreNestedInItselfEndsWithOneShowing) {
    ShowForm();
    // Installed after ShowForm, so the first showing of the window is not counted and the single
    // Show expected below belongs to the restore.
    EventCounter events(form.get(), {QEvent::Show});
    form->visibility().hideToTray();
    ASSERT_FALSE(form->isVisible());

    form->visibility().restore();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(events.Count(QEvent::Show), 1)
        << "the nested restore found the window shown and showed it no more";
    EXPECT_TRUE(WaitActive()) << "and in front";

    form->visibility().restore();
    EXPECT_EQ(events.Count(QEvent::Show), 1) << "a shown window is not shown again";
}

TEST_F(TrayAndRollUpTest, TheFirstPicturePlacesTheWindowAndLaterOnesKeepItsPlace) {
    ShowForm();
    // Everything expected below is worked out from the work area the platform reports, so the test
    // does not depend on one screen size.
    const Rect workArea = platform->desktop->WorkArea();
    const int w = static_cast<int>(workArea.Width());
    const int h = static_cast<int>(workArea.Height());
    Capture(1920, 1080);
    const int clientWidth = w * 8 / 10;
    // Eight tenths of the work area's width, the height the picture needs at that width plus 80,
    // and at most eight tenths of the work area's height. On a work area of 1920 x 1080 the width
    // is 1536, the picture needs 864 + 80 = 944, and the limit makes it 864.
    const int clientHeight = std::min(clientWidth * 1080 / 1920 + 80, h * 8 / 10);
    EXPECT_TRUE(WaitFrameAt(w / 10, h / 10)) << "measured from the screen's corner";
    EXPECT_TRUE(WaitClientSize(clientWidth, clientHeight));
    EXPECT_EQ(form->rollUp().imageAreaHeight(), 1);
    EXPECT_TRUE(form->pnlBackground->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge that
    // must meet the bottom of the client area.
    EXPECT_EQ(form->pnlBackground->geometry().bottom() + 1, clientHeight);
    SaveScreenshot("shown.png");

    const Rect placed = *Frame();
    Capture(300, 900);
    EXPECT_TRUE(WaitFrameAt(placed.Left, placed.Top)) << "a later capture does not move";
    EXPECT_EQ(Frame(), placed) << "nor resize";
}

TEST_F(TrayAndRollUpTest, RolledUpTheHeightIsFixedAndUnrolledItComesBack) {
    ShowForm();
    // Rolled up, the menu bar and 80 pixels of client area remain. Equal minimum and maximum
    // heights are what keeps the user from changing the height.
    const int rolledUp = MenuHeight() + 80;
    EXPECT_EQ(form->minimumHeight(), rolledUp);
    EXPECT_EQ(form->maximumHeight(), rolledUp);
    Capture(1000, 333);
    const Rect workArea = platform->desktop->WorkArea();
    const int clientWidth = static_cast<int>(workArea.Width()) * 8 / 10;
    const Point placed{static_cast<int>(workArea.Width()) / 10,
                       static_cast<int>(workArea.Height()) / 10};
    // This flat picture stays below the height limit, so the plain formula holds: with a work area
    // 1920 wide, 1536 * 333 / 1000 + 80 is 591.
    ASSERT_TRUE(WaitClientSize(clientWidth, clientWidth * 333 / 1000 + 80));
    ASSERT_TRUE(WaitFrameAt(placed.X, placed.Y)) << Describe();
    // Gives the window a height that no placement formula yields, so the checks below can tell a
    // remembered height from a newly computed one.
    form->resize(form->width(), 700);
    ASSERT_TRUE(WaitClientSize(form->width(), 700 - MenuHeight()));

    form->actRollForm->trigger();
    EXPECT_TRUE(WaitClientSize(form->width(), 80));
    EXPECT_EQ(form->minimumHeight(), rolledUp);
    EXPECT_EQ(form->maximumHeight(), rolledUp);
    // The picture's share of the height is kept while rolled up: with a menu bar of 22 pixels it
    // would be 700 - 22 - 80 = 598.
    EXPECT_EQ(form->rollUp().imageAreaHeight(), 700 - MenuHeight() - 80);
    EXPECT_FALSE(form->pnlBackground->isVisible());
    EXPECT_FALSE(form->actCopy->isEnabled());
    SaveScreenshot("rolled-up.png");

    // The small square picture would lead to another height by the formula for a first placement,
    // so reaching the old height shows that the remembered one was used.
    Capture(50, 50);  // a capture while rolled up unrolls to the height it had
    EXPECT_TRUE(WaitClientSize(form->width(), 700 - MenuHeight()));
    EXPECT_TRUE(WaitFrameAt(placed.X, placed.Y)) << Describe();
    // QWIDGETSIZE_MAX is Qt's value for no limit, so the fixed height of the rolled-up state is
    // gone.
    EXPECT_EQ(form->maximumHeight(), QWIDGETSIZE_MAX);
}

TEST_F(TrayAndRollUpTest, ShownTheWindowKeepsTheWholeVerticalToolBar) {
    ShowForm();
    Capture(640, 480);
    // The window manager makes the window as short as it allows.
    desktop.Run({"xdotool", "windowsize", std::to_string(form->winId()), "600", "100"});
    // A request for a height of 100 ends at the form's minimum height, which the checks below take
    // as the smallest the user can get.
    EXPECT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return form->height() == form->minimumHeight();
        },
        10s));
    const QRect last = form->btnOpenInEditor->geometry();
    // The free space below the last button without the frame: in a tool bar 200 high with a frame
    // of 1 and a button ending at 195, the margin is 200 - 195 - 1 = 4, and the button must then
    // start at 4 from the left.
    EXPECT_EQ(form->clbVToolbar->height() - (last.bottom() + 1) - form->clbVToolbar->frameWidth(),
              last.left())
        << "the margin under the last button equals the one on its left";
}

TEST_F(TrayAndRollUpTest, UnrollingAMaximisedWindowHidesAndShowsItAndDoesNotPlaceIt) {
    ShowForm();
    form->showMaximized();
    ASSERT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return form->isMaximized();
        },
        10s));
    // Installed after maximising, so only the Hide and Show caused by the unrolling are counted.
    EventCounter events(form.get(), {QEvent::Hide, QEvent::Show});
    // The picture goes straight into the document, without the hide and restore of Capture, so
    // that those two events can only come from setImageShown.
    form->Document().Picture() = MakeScreenshotLikePicture(1920, 1080);
    form->rollUp().setImageShown(true, false);
    EXPECT_EQ(events.Count(QEvent::Hide), 1);
    EXPECT_EQ(events.Count(QEvent::Show), 1);
    EXPECT_EQ(form->rollUp().imageAreaHeight(), 1);
    const Rect workArea = platform->desktop->WorkArea();
    EXPECT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return form->isMaximized() && Frame() == workArea;
        },
        10s))
        << "maximised over the whole work area, now that its height is free: " << Describe();
}

TEST_F(TrayAndRollUpTest, StartedMinimizedTheWindowIsPaintedBeforeItHides) {
    form->visibility().setStartedMinimized(true);
    // Stays at -1 if no Hide comes. The check for at least 1 thus fails both when the window never
    // hides and when it hides before it was painted.
    int paintsWhenHidden = -1;
    EventCounter events(form.get(), {QEvent::Paint, QEvent::Hide});
    events.onEvent = [&](QEvent::Type type) {
        if (type == QEvent::Hide) paintsWhenHidden = events.Count(QEvent::Paint);
    };
    form->show();
    EXPECT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !form->isVisible();
        },
        10s));
    EXPECT_GE(paintsWhenHidden, 1);
    EXPECT_TRUE(form->trayIcon->isVisible());
    EXPECT_TRUE(form->visibility().firstShowDone());

    // Shown again, it is painted and stays: only the first paint hides it.
    const int paints = events.Count(QEvent::Paint);
    form->visibility().restore();
    EXPECT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return events.Count(QEvent::Paint) > paints;
        },
        10s));
    // One more pass over the events, so that a hide still queued after this paint would take
    // effect before the last check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
