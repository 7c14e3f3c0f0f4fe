// The draw tool on the picture view, and the colour and width pickers with their keys.

#include "editor/PenPickers.h"
#include "editor/PenRasterizer.h"

#include <QFrame>

#include "DesktopDriver.h"
#include "PictureWindowFixture.h"

namespace {

// Checks drawing on the picture view by sending mouse and key events to the widgets and comparing
// whole bitmaps. Strokes are given in view points; PictureAt turns them into picture points, and
// WithStroke paints the same path with PaintStrokeSegment to get the expected picture. Tool, pen
// and undo history are read from form->Document(), while the pickers are compared as images
// through Grab. Simulated events take effect at once, but repaints and input sent through
// DesktopDriver come later and are awaited with qWaitFor. A drag draws after actDraw has been
// triggered, or when Shift swaps the select tool at the press.
constexpr Color32 kWhite = MakeColor32(255, 255, 255);
constexpr Color32 kBlack = MakeColor32(0, 0, 0);
constexpr Color32 kYellow = MakeColor32(255, 255, 0);
constexpr Color32 kMagenta = MakeColor32(255, 0, 255);

// A white 1000 x 800 picture in the 770 x 706 view, scaled by 0.77.
class DrawToolTest : public PictureWindowTest {
protected:
    void SetUp() override {
        PictureWindowTest::SetUp();
        // A fatal failure inside ShowPicture returns from that helper alone; the macro makes SetUp
        // stop as well, and the test body is then not run on a picture that never appeared.
        ASSERT_NO_FATAL_FAILURE(ShowPicture(FilledPicture(1000, 800, kWhite)));
    }

    // The picture after a stroke along the view points: a segment to each point from
    // the one before, and the release's last segment of no length.
    Bitmap32 WithStroke(Bitmap32 picture, const std::vector<QPoint>& path, Color32 color,
                        int width) {
        // Segment i joins point i - 1 to point i, so a path of four points gives three segments
        // here and the release's one below. The path must hold at least one point, because back()
        // is taken from it.
        for (size_t i = 1; i < path.size(); ++i)
            PaintStrokeSegment(picture, PictureAt(path[i - 1]), PictureAt(path[i]), color, width);
        // After a longer stroke this lands on pixels that are already painted and changes nothing,
        // so the same expected picture also serves while the button is still down.
        PaintStrokeSegment(picture, PictureAt(path.back()), PictureAt(path.back()), color, width);
        return picture;
    }

    // The colour picker as it must look with the marker on `cell`.
    Bitmap32 ColorPickerWithMarkerOn(PickerCell cell) {
        // The marker is XORed onto a local copy of the face, using the picker's own brush colour.
        // Applying it twice would take it off again, so it must go on a face that has no marker
        // yet.
        Bitmap32 face = form->ColorPicker()->Face();
        XorColorMarker(face, cell, form->ColorPicker()->BrushColor());
        return face;
    }

    // QWidget::grab() makes the widget draw itself at this moment, whatever the screen shows. A
    // matching image therefore doesn't prove that the picker repainted by itself; tests that care
    // about that count paints first.
    Bitmap32 Grab(QWidget* widget) { return BitmapOf(widget->grab().toImage()); }

    // Qt tells the keypad's plus from the main keyboard's by KeypadModifier, not by the key code.
    // A test that holds Shift has to pass it in `also`, since a simulated event carries the
    // modifiers it is given.
    void PressKeypad(Qt::Key key, Qt::KeyboardModifiers also = {}) {
        QTest::keyClick(Focus(), key, Qt::KeypadModifier | also);
    }

    void ClickPicker(PickerBox* picker, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(picker, button, {}, at);
    }
};

TEST_F(DrawToolTest, RightAfterStartAStrokeIsBlackAndThreePixelsWide) {
    form->actDraw->trigger();
    const Bitmap32 before = Picture();
    const std::vector<QPoint> path = {{100, 100}, {300, 100}};
    Drag(path);
    EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, path, kBlack, 3)));
    // The comparison above rests on PaintStrokeSegment, so the width is also checked row by row.
    // View point (200, 100) is picture point (259, 71): rows 70 to 72 must be black, rows 69 and
    // 73 white.
    const Point middle = PictureAt({200, 100});
    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_EQ(Picture().Pixel(middle.X, middle.Y + dy), std::abs(dy) <= 1 ? kBlack : kWhite)
            << "row " << middle.Y + dy;
    EXPECT_EQ(form->Document().UndoCount(), 1);
    EXPECT_FALSE(form->Document().Drawing());
}

TEST_F(DrawToolTest, AClickWithoutMovingSetsOnePixelAndStoresOneEntry) {
    form->actDraw->trigger();
    const Bitmap32 before = Picture();
    QTest::mousePress(View(), Qt::LeftButton, {}, {100, 50});
    EXPECT_TRUE(SamePixels(Picture(), before)) << "nothing is painted at the press";
    // The undo entry is stored at the press, before any pixel changes, so it holds the picture
    // without the stroke. The release must not add a second one.
    EXPECT_EQ(form->Document().UndoCount(), 1);
    EXPECT_TRUE(form->Document().Drawing());
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {100, 50});
    Bitmap32 expected = before;
    // The picture is 616 pixels high at scale 0.77, which leaves 45 rows above it in the 706 high
    // view. View point (100, 50) is then 100 / 0.77 = 129.87 and (50 - 45) / 0.77 = 6.49, cut to
    // (129, 6). A segment of no length sets this one pixel although the pen is three wide.
    expected.Pixel(129, 6) = kBlack;
    EXPECT_TRUE(SamePixels(Picture(), expected));
    EXPECT_EQ(form->Document().UndoCount(), 1);
}

TEST_F(DrawToolTest, EachSegmentShowsWhileTheButtonIsStillDown) {
    form->actDraw->trigger();
    const Bitmap32 before = Picture();
    // The back buffer must first match the untouched picture; otherwise the later wait could not
    // tell the new segment's repaint from the one still due for the first showing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }));
    QTest::mousePress(View(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(View(), {300, 250});
    // No release has come yet, but the zero-length segment that WithStroke adds lies on the end of
    // the line and makes no difference.
    EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, {{100, 100}, {300, 250}}, kBlack, 3)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {300, 250});
}

TEST_F(DrawToolTest, TheReleaseDrawsTheLastSegment) {
    form->actDraw->trigger();
    const Bitmap32 before = Picture();
    QTest::mousePress(View(), Qt::LeftButton, {}, {100, 100});
    // The release lies away from the press, so it has to draw the line from the last known point
    // itself. Without that, a fast drag whose final move is never reported would end short.
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {300, 250});  // no move between
    EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, {{100, 100}, {300, 250}}, kBlack, 3)));
}

TEST_F(DrawToolTest, AStrokeBeyondThePictureEdgePaintsUpToItAndGoesOnWhenItComesBack) {
    form->actDraw->trigger();
    const Bitmap32 before = Picture();
    // View x 900 is picture column 1168, past the last column 999. The path leaves on row 331,
    // runs down outside the picture and comes back on row 461.
    const std::vector<QPoint> path = {{700, 300}, {900, 300}, {900, 400}, {600, 400}};
    Drag(path);
    EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, path, kBlack, 3)));
    const int out = PictureAt({700, 300}).Y, back = PictureAt({600, 400}).Y;
    EXPECT_EQ(Picture().Pixel(999, out), kBlack) << "up to the last column";
    EXPECT_EQ(Picture().Pixel(999, back), kBlack) << "and from it again";
    // Row 396, halfway between the two crossings, must stay white at the edge: points outside are
    // not pulled back to the border, which would paint a line down column 999.
    EXPECT_EQ(Picture().Pixel(999, (out + back) / 2), kWhite) << "nothing outside the picture";
}

// The same through the real pointer: the moves keep coming while the button is held
// outside the window.
TEST_F(DrawToolTest, TheViewKeepsTheMouseWhileTheButtonIsHeldOutsideTheWindow) {
    form->actDraw->trigger();
    const Bitmap32 before = Picture();
    DesktopDriver driver(TestSession().Display());
    const auto moveTo = [&](QPoint view) {
        const QPoint screen = View()->mapToGlobal(view);
        driver.MoveMouse(screen.x(), screen.y());
    };
    const std::vector<QPoint> path = {{700, 300}, {900, 300}, {900, 400}, {600, 400}};
    // The test means something only if this point is really outside the window, frame included. A
    // larger window or another position on the screen would break that.
    ASSERT_FALSE(form->frameGeometry().contains(View()->mapToGlobal(path[1])));
    moveTo(path[0]);
    driver.ButtonDown();
    // Real input passes through the X server, so the press has to be seen before the pointer moves
    // on; otherwise the stroke could start at a later point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Document().Drawing(); }));
    EXPECT_EQ(form->Document().LastStrokePoint(), PictureAt(path[0]));
    for (size_t i = 1; i < path.size(); ++i) {
        moveTo(path[i]);
        // Waiting for each point keeps quick moves from being merged into one, which would cut a
        // corner of the path. The last point is compared unclamped, so it may lie outside the
        // picture.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return form->Document().LastStrokePoint() == PictureAt(path[i]);
        })) << "move "
            << i;
    }
    driver.ButtonUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Document().Drawing(); }));
    EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, path, kBlack, 3)));
}

TEST_F(DrawToolTest, SixStrokesThenFiveUndosReturnToThePictureBeforeStrokeTwo) {
    form->actDraw->trigger();
    std::vector<Bitmap32> before;
    for (int stroke = 0; stroke < 6; ++stroke) {
        // before[n] is the picture ahead of stroke n + 1, so the index also says which stroke an
        // undo has just taken back.
        before.push_back(Picture());
        Drag({{50 + 60 * stroke, 100}, {80 + 60 * stroke, 300}});
        EXPECT_FALSE(SamePixels(Picture(), before.back())) << "stroke " << stroke + 1;
    }
    // Six strokes leave five entries: the history holds five, and the oldest, before[0], has been
    // dropped.
    EXPECT_EQ(form->Document().UndoCount(), 5);
    // The first undo gives before[5] and the fifth gives before[1], the picture that still has
    // stroke one. Nothing is left to undo after that, so the action must be disabled.
    for (int undo = 5; undo >= 1; --undo) {
        form->actUndo->trigger();
        EXPECT_TRUE(SamePixels(Picture(), before[undo])) << "before stroke " << undo + 1;
    }
    EXPECT_FALSE(form->actUndo->isEnabled());
}

// One case of the Shift test: the tool chosen by its action, and what a drag does when Shift is
// down at the press. Shift swaps the two tools, so `draws` is true exactly when the select tool is
// chosen.
struct ShiftRow {
    const char* name;
    uint8_t chosenTool;
    bool draws;  // otherwise selects
};

class ShiftAtThePressTest : public DrawToolTest, public testing::WithParamInterface<ShiftRow> {};

TEST_P(ShiftAtThePressTest, SwitchesTheToolForTheWholeDrag) {
    const ShiftRow& row = GetParam();
    Drag({{300, 200}, {100, 50}});  // a selection to begin with: (129, 6, 389, 201)
    (row.chosenTool == kDrawTool ? form->actDraw : form->actSelect)->trigger();
    const Bitmap32 before = Picture();
    // The count is taken after the first selection and the choice of tool, so the checks below see
    // just what the Shift drag adds.
    const int entries = form->Document().UndoCount();
    const std::vector<QPoint> path = {{400, 300}, {500, 420}, {600, 350}};

    QTest::keyPress(Focus(), Qt::Key_Shift);
    QTest::mousePress(View(), Qt::LeftButton, Qt::ShiftModifier, path[0]);
    // Shift goes up while the button is down. The tool was settled at the press, so the action
    // keeps showing it until the drag ends, and the moves and the release come without the
    // modifier.
    QTest::keyRelease(Focus(), Qt::Key_Shift);  // the drag keeps its tool
    EXPECT_EQ(form->actDraw->isChecked(), row.draws);
    QTest::mouseMove(View(), path[1]);
    QTest::mouseMove(View(), path[2]);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, path[2]);

    if (row.draws) {
        EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, path, kBlack, 3)));
        // Drawing must leave the earlier selection alone, while the other branch replaces it and
        // stores no undo entry.
        EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));
        EXPECT_EQ(form->Document().UndoCount(), entries + 1);
    } else {
        EXPECT_TRUE(SamePixels(Picture(), before));
        const Point from = PictureAt(path[0]), to = PictureAt(path[2]);
        // Only the press and the release count for a selection, not the point between them: (400,
        // 300) and (600, 350) give (519, 331, 779, 396).
        EXPECT_EQ(form->Document().Selection(), (Rect{from.X, from.Y, to.X, to.Y}));
        EXPECT_EQ(form->Document().UndoCount(), entries);
    }
    // Shift must not change the choice itself; the checked action shows the swapped tool during
    // the drag and goes back to the chosen one afterwards.
    EXPECT_EQ(form->Document().ChosenTool(), row.chosenTool);
    EXPECT_EQ(form->actDraw->isChecked(), row.chosenTool == kDrawTool) << "Shift is up again";
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    ShiftHeldAtThePressOnly, ShiftAtThePressTest,
    testing::Values(ShiftRow{"WithTheSelectToolChosenDraws", kSelectTool, true},
                    ShiftRow{"WithTheDrawToolChosenSelects", kDrawTool, false}),
    [](const testing::TestParamInfo<ShiftRow>& info) { return std::string(info.param.name); });

TEST_F(DrawToolTest, ThePickersShowExactlyWhileTheDrawToolIsChecked) {
    const std::vector<QWidget*> pickers = {form->ColorPicker(), form->WidthPicker(), form->Bevel1,
                                           form->Bevel2};
    for (QWidget* picker : pickers)
        EXPECT_FALSE(picker->isVisible()) << picker->objectName().toStdString();
    form->actDraw->trigger();
    EXPECT_TRUE(form->ColorPicker()->isVisible());
    EXPECT_TRUE(form->WidthPicker()->isVisible());
    // The positions are relative to the toolbar that is the pickers' parent. The width picker ends
    // at 112 + 132 = 244, ten pixels before the colour picker starts.
    EXPECT_EQ(form->ColorPicker()->geometry(), QRect(254, 5, 88, 44));
    EXPECT_EQ(form->WidthPicker()->geometry(), QRect(112, 5, 132, 44));
    EXPECT_EQ(form->ColorPicker()->parentWidget(), form->clbHToolbar);
    form->actSelect->trigger();
    EXPECT_FALSE(form->ColorPicker()->isVisible());
    EXPECT_FALSE(form->WidthPicker()->isVisible());
}

TEST_F(DrawToolTest, ClicksOnThePickersChooseColourAndWidthForTheNextStroke) {
    const PaintCounter paints(form->WidthPicker());
    form->actDraw->trigger();
    // The first paint has to be over before the count is read below, or a late one could pass for
    // the repaint that the click must cause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count() > 0; })) << "shown";
    // Colour cells are 22 pixels wide and high, so (30, 30) falls in column 1, row 1.
    ClickPicker(form->ColorPicker(), {30, 30}, Qt::RightButton);  // any button picks
    EXPECT_EQ(form->Document().ColorCell(), (PickerCell{1, 1}));
    EXPECT_EQ(form->Document().PenColor(), kYellow);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return SamePixels(Grab(form->ColorPicker()), ColorPickerWithMarkerOn({1, 1}));
    }));
    const int painted = paints.Count();
    // 131 is the last column of the 132 pixel wide picker, so this also checks the right edge. It
    // must give index 2, the 10 pixel pen, and not run past the last width.
    ClickPicker(form->WidthPicker(), {131, 20});
    EXPECT_EQ(form->Document().WidthIndex(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count() > painted; })) << "shows the width";
    Bitmap32 widthPicker = form->WidthPicker()->Face();
    XorWidthMarker(widthPicker, 2, form->WidthPicker()->BrushColor());
    EXPECT_TRUE(SamePixels(Grab(form->WidthPicker()), widthPicker));

    const Bitmap32 before = Picture();
    const std::vector<QPoint> path = {{100, 100}, {250, 160}};
    Drag(path);
    EXPECT_TRUE(SamePixels(Picture(), WithStroke(before, path, kYellow, 10)));
}

TEST_F(DrawToolTest, KeypadPlusAndMinusCycleTheWidths) {
    form->actDraw->trigger();
    std::vector<int> widths;
    for (int press = 0; press < 3; ++press) {
        PressKeypad(Qt::Key_Plus);
        widths.push_back(StrokeWidth(form->Document().WidthIndex()));
    }
    // The pen starts at index 1, three pixels. Plus goes to 10, wraps round to 1 and returns to 3;
    // minus below goes the other way and wraps from 1 to 10.
    EXPECT_EQ(widths, (std::vector<int>{10, 1, 3}));
    PressKeypad(Qt::Key_Minus);
    EXPECT_EQ(StrokeWidth(form->Document().WidthIndex()), 1);
    PressKeypad(Qt::Key_Minus);
    EXPECT_EQ(StrokeWidth(form->Document().WidthIndex()), 10);
    Bitmap32 widthPicker = form->WidthPicker()->Face();
    XorWidthMarker(widthPicker, 2, form->WidthPicker()->BrushColor());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return SamePixels(Grab(form->WidthPicker()), widthPicker); }));
}

TEST_F(DrawToolTest, KeypadKeysActOnlyWhileTheDrawToolIsInForce) {
    PressKeypad(Qt::Key_Plus);
    PressKeypad(Qt::Key_Asterisk);
    EXPECT_EQ(form->Document().WidthIndex(), 1) << "select tool chosen, no Shift";
    EXPECT_EQ(form->Document().PenColor(), kBlack);
    QTest::keyPress(Focus(), Qt::Key_Shift);
    PressKeypad(Qt::Key_Plus, Qt::ShiftModifier);
    PressKeypad(Qt::Key_Asterisk, Qt::ShiftModifier);
    QTest::keyRelease(Focus(), Qt::Key_Shift);
    EXPECT_EQ(form->Document().WidthIndex(), 2) << "Shift held: the draw tool is in force";
    EXPECT_EQ(form->Document().PenColor(), MakeColor32(255, 0, 0));
    PressKeypad(Qt::Key_Plus);
    EXPECT_EQ(form->Document().WidthIndex(), 2);
    // Sent once with the select tool and once with the draw tool. Had the second one counted, the
    // index would have wrapped from 2 to 0.
    QTest::keyClick(Focus(), Qt::Key_Plus);  // the main keyboard's plus
    form->actDraw->trigger();
    QTest::keyClick(Focus(), Qt::Key_Plus);
    EXPECT_EQ(form->Document().WidthIndex(), 2) << "only the keypad's keys";
}

TEST_F(DrawToolTest, TheKeypadKeysOfTheRealKeyboardReachTheDrawTool) {
    form->actDraw->trigger();
    DesktopDriver driver(TestSession().Display());
    // These are X key names, so the test covers the way from the server through Qt's key
    // translation, which simulated key events skip. Each effect is awaited before the next key,
    // because the keys arrive later.
    driver.Key("KP_Multiply");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Document().PenColor() == MakeColor32(255, 0, 0); }));
    driver.Key("KP_Divide");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Document().PenColor() == kBlack; }));
    driver.Key("KP_Add");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Document().WidthIndex() == 2; }));
    driver.Key("KP_Subtract");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Document().WidthIndex() == 1; }));
    driver.Key("plus");  // the main keyboard's plus leaves the width alone
    driver.Key("KP_Add");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Document().WidthIndex() == 2; }));
}

TEST_F(DrawToolTest, KeypadStarWalksTheColoursWithTheMarkerOnThePenColour) {
    const PaintCounter paints(form->ColorPicker());
    form->actDraw->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count() > 0; })) << "shown";
    // Eight presses visit all eight colours and end on black, where the pen began. The order is
    // that of the cells, row by row: yellow is number 5, so column 1 of row 1.
    const std::vector<Color32> walk = {MakeColor32(255, 0, 0),
                                       MakeColor32(0, 255, 0),
                                       MakeColor32(0, 255, 255),
                                       kWhite,
                                       kYellow,
                                       MakeColor32(0, 0, 255),
                                       kMagenta,
                                       kBlack};
    for (size_t press = 0; press < walk.size(); ++press) {
        // Read again on each pass and before the key press, because Grab at the end of the
        // previous pass also makes the picker paint.
        const int painted = paints.Count();
        PressKeypad(Qt::Key_Asterisk);
        EXPECT_EQ(form->Document().PenColor(), walk[press]) << "press " << press + 1;
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count() > painted; }))
            << "the picker shows the new colour";
        const PickerCell cell = form->Document().ColorCell();
        EXPECT_EQ(ColorOfCell(cell), form->Document().PenColor());
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return SamePixels(Grab(form->ColorPicker()), ColorPickerWithMarkerOn(cell));
        })) << "press "
            << press + 1;
    }
    // Slash steps backwards, so from black in the first cell it wraps to magenta in the last, {3,
    // 1}.
    PressKeypad(Qt::Key_Slash);
    EXPECT_EQ(form->Document().PenColor(), kMagenta);
    EXPECT_EQ(form->Document().ColorCell(), (PickerCell{3, 1}));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return SamePixels(Grab(form->ColorPicker()), ColorPickerWithMarkerOn({3, 1}));
    }));
}

TEST_F(DrawToolTest, ADisabledPickerShowsItsGreyFace) {
    form->actDraw->trigger();
    form->ColorPicker()->setEnabled(false);
    Bitmap32 expected = form->ColorPicker()->GreyFace();
    // The marker stays on black, the starting colour in cell {0, 0}, even when the picker is
    // disabled.
    XorColorMarker(expected, {0, 0}, form->ColorPicker()->BrushColor());
    EXPECT_TRUE(SamePixels(Grab(form->ColorPicker()), expected));
}

// Strokes of every width and colour, then the screen as the user sees it, saved for
// looking at.
TEST_F(DrawToolTest, StrokesOfEachWidthAndColourAppearOnTheScreenAsPainted) {
    form->actDraw->trigger();
    // On grey both the black and the white strokes can be seen. The document gets the same bitmap
    // directly, so the two pictures start out equal.
    Bitmap32 expected = FilledPicture(1000, 800, MakeColor32(200, 200, 200));
    form->Document().Picture() = expected;
    for (int width = 0; width < kWidthCells; ++width) {
        ClickPicker(form->WidthPicker(), {width * kWidthCellSize + 20, 20});
        for (int cell = 0; cell < kColorColumns * kColorRows; ++cell) {
            ClickPicker(form->ColorPicker(), {(cell % 4) * 22 + 5, (cell / 4) * 22 + 5});
            // The strokes stay apart and inside the picture: each is 70 wide and 130 high on a
            // grid of 90 by 200. The last starts at (660, 490) and ends at (730, 620), within view
            // columns 0 to 769 and rows 45 to 660.
            const int x = 30 + cell * 90, y = 90 + width * 200;
            const std::vector<QPoint> path = {
                {x, y}, {x + 30, y + 90}, {x + 55, y + 20}, {x + 70, y + 130}};
            Drag(path);
            // Each stroke is added to the expected picture so far, so the single comparison at the
            // end covers them all, together with the colours and widths picked by the clicks.
            expected = WithStroke(expected, path, form->Document().PenColor(), StrokeWidth(width));
        }
    }
    ASSERT_TRUE(SamePixels(Picture(), expected));
    EXPECT_TRUE(ScreenShowsTheView("DrawTool_strokes.png"));
}

}  // namespace
