// The picture view in the main window: what it paints, the selection tool on it, and
// undo, crop and copy.

#include "editor/CropAndCopy.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <future>

#include "DesktopDriver.h"
#include "PictureWindowFixture.h"
#include "TestPictures.h"

namespace {

using namespace std::chrono_literals;

// The 1000 x 800 picture in the 770 x 706 view: ImageRectInView (0, 45, 769, 660).
class SelectionTest : public PictureWindowTest {
protected:
    // The smaller of 770 / 1000 = 0.77 and 706 / 800 = 0.88 is the scale. The picture coordinates
    // expected in the tests follow from it, rounded down: view point (100, 50) is picture point
    // (129, 6), as 100 / 0.77 = 129.9 and (50 - 45) / 0.77 = 6.5.
    void SetUp() override {
        PictureWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowPicture(original));
        ASSERT_EQ(ImageRectInView(View()->Geometry()), (Rect{0, 45, 769, 660}));
    }

    // The clipboard as another program reads it; the window must go on answering the
    // clipboard's requests while xclip waits, so xclip runs on a thread of its own.
    std::string ReadClipboardFromOutside(const std::string& target) {
        DesktopDriver driver(TestSession().Display());
        // The async policy matters: a deferred call would not start before get(), and wait_for
        // would report it as deferred, never as ready.
        auto reading = std::async(std::launch::async, [&] { return driver.ReadClipboard(target); });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return reading.wait_for(0s) == std::future_status::ready; }, 20000));
        return reading.get();
    }

    // Data that is missing or does not decode gives an empty bitmap, which SamePixels then reports
    // as a difference in size.
    Bitmap32 ClipboardPng() {
        const std::string png = ReadClipboardFromOutside("image/png");
        const QImage image =
            QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
        return image.isNull() ? Bitmap32() : BitmapOf(image);
    }

    const Bitmap32 original = MakePatternPicture(1000, 800);
};

// One drag and its results. The points are in view pixels, the selection in picture pixels.
// Mapping it back rounds down once more, so the outline can lie a pixel short of the pointer: 100
// becomes 129, and 129 * 0.77 = 99.3 becomes 99.
struct DragRow {
    const char* name;
    QPoint press;
    QPoint release;
    Rect selection;      // after the release
    Rect outlineInView;  // SelectionRectInView
    bool hasSelection;
};

class SelectionDragTest : public SelectionTest, public testing::WithParamInterface<DragRow> {};

TEST_P(SelectionDragTest, StoresTheRectangleInPicturePixelsAndOutlinesIt) {
    const DragRow& row = GetParam();
    Drag({row.press, row.release});
    EXPECT_EQ(form->Document().Selection(), row.selection);
    EXPECT_FALSE(form->Document().Selecting());
    EXPECT_EQ(form->Document().HasSelection(), row.hasSelection);
    EXPECT_EQ(form->actCrop->isEnabled(), row.hasSelection);
    EXPECT_EQ(SelectionRectInView(View()->Geometry(), form->Document().Selection()),
              row.outlineInView);
    EXPECT_TRUE(SamePixels(Shown(), ExpectedView()));

    // The outline starts with a dash at its top-left corner, just where it should be.
    const Bitmap32 shown = Shown();
    // Painted with an empty rectangle, thus without an outline. The :: is needed because the
    // fixture's own ExpectedView, which takes no arguments, hides the free function.
    const Bitmap32 bare = ::ExpectedView(Picture(), Rect{}, View()->size());
    const int x = row.outlineInView.Left, y = row.outlineInView.Top;
    if (row.hasSelection && x >= 0 && y >= 0) {
        // A dash inverts the three colour bytes and leaves the top byte alone: 0x00102030 becomes
        // 0x00EFDFCF.
        EXPECT_EQ(shown.Pixel(x, y), bare.Pixel(x, y) ^ 0x00FFFFFFu);
        EXPECT_EQ(shown.Pixel(x + 1, y + 1), bare.Pixel(x + 1, y + 1)) << "nothing inside";
    }
}

// Right and bottom are exclusive, so OnePixel, columns 128 to 129 and rows 6 to 7, has an area,
// while HorizontalOnly, with 6 as both top and bottom, has none. The margin row starts 25 view
// rows above the picture: -25 / 0.77 = -32.5 goes down to -33, not towards zero.
INSTANTIATE_TEST_SUITE_P(
    View770x706Picture1000x800, SelectionDragTest,
    testing::Values(
        DragRow{"Forward", {100, 50}, {300, 200}, {129, 6, 389, 201}, {99, 49, 299, 199}, true},
        DragRow{"Reversed", {300, 200}, {100, 50}, {129, 6, 389, 201}, {99, 49, 299, 199}, true},
        DragRow{"FromTheMarginAboveThePicture",
                {10, 20},
                {300, 200},
                {12, -33, 389, 201},
                {9, 19, 299, 199},
                true},
        DragRow{"HorizontalOnly", {100, 50}, {300, 50}, {129, 6, 389, 6}, {99, 49, 299, 49}, false},
        DragRow{
            "ClickWithoutMoving", {100, 50}, {100, 50}, {129, 6, 129, 6}, {99, 49, 99, 49}, false},
        DragRow{"OnePixel", {99, 50}, {100, 51}, {128, 6, 129, 7}, {98, 49, 99, 50}, true}),
    [](const testing::TestParamInfo<DragRow>& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, DuringTheDragTheRectangleFollowsThePointerAndCropFollowsItsArea) {
    QTest::mousePress(View(), Qt::LeftButton, {}, {300, 200});
    EXPECT_TRUE(form->Document().Selecting());
    EXPECT_EQ(form->Document().Selection(), (Rect{389, 201, 389, 201}));
    // The press corner stays in Left and Top, so the rectangle may run backwards until the
    // release. Crop is enabled all the same: whether there is an area cannot depend on Right being
    // greater than Left.
    QTest::mouseMove(View(), {100, 50});
    EXPECT_EQ(form->Document().Selection(), (Rect{389, 201, 129, 6})) << "not normalised yet";
    EXPECT_TRUE(form->actCrop->isEnabled());
    EXPECT_TRUE(SamePixels(Shown(), ExpectedView())) << "the outline of the rectangle so far";
    QTest::mouseMove(View(), {100, 200});
    EXPECT_FALSE(form->actCrop->isEnabled()) << "back on the press row";
    // 900 / 0.77 = 1168.8 and (800 - 45) / 0.77 = 980.5 give a corner past the 1000 x 800 picture,
    // and the release does not clamp it either.
    QTest::mouseMove(View(), {900, 800});  // beyond the view: stored as it is
    EXPECT_EQ(form->Document().Selection(), (Rect{389, 201, 1168, 980}));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {900, 800});
    EXPECT_EQ(form->Document().Selection(), (Rect{389, 201, 1168, 980}));
}

TEST_F(SelectionTest, TheReleasePointEndsTheRectangle) {
    QTest::mousePress(View(), Qt::LeftButton, {}, {100, 50});
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {300, 200});  // no move between
    EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));
}

TEST_F(SelectionTest, OtherButtonsAndAnEmptyPictureLeaveTheSelectionAlone) {
    Drag({{100, 50}, {300, 200}});
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(View(), button, {}, {10, 10});
        QTest::mouseRelease(View(), button, {}, {20, 20});
    }
    EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));

    // Emptying the picture does not reset the selection, and a drag does not begin without one.
    // The old rectangle still has an area here, so the white view also shows that no outline is
    // drawn.
    form->Document().Picture() = Bitmap32();
    Drag({{10, 10}, {200, 200}});
    EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));
    EXPECT_FALSE(form->Document().Selecting());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return SamePixels(View()->BackBuffer(),
                          FilledPicture(770, 706, MakeColor32(255, 255, 255)));
    })) << "an empty picture shows white alone";
}

TEST_F(SelectionTest, HidingTheWindowDuringADragEndsItWithTheCornersOrdered) {
    QTest::mousePress(View(), Qt::LeftButton, {}, {300, 200});
    QTest::mouseMove(View(), {100, 50});
    // Hiding ends the drag as a release would, putting (389, 201) and (129, 6) in order. The real
    // release that follows finds no drag in progress and must not move a corner.
    form->visibility().hideToTray();
    EXPECT_FALSE(form->Document().Selecting());
    EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));
    EXPECT_TRUE(form->actCrop->isEnabled());
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {100, 50});  // the button comes up later
    EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));
}

TEST_F(SelectionTest, TheViewRepaintsOnAssignmentAndResizeAndOverlaysNeverAccumulate) {
    Drag({{100, 50}, {300, 200}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }));
    const Color32* buffer = View()->BackBuffer().Bits();
    // The outline inverts what lies beneath it, so drawing it again over a kept buffer would wipe
    // it out. Each paint has to lay the picture down afresh first.
    for (int paint = 0; paint < 3; ++paint) {
        View()->repaint();
        EXPECT_TRUE(SamePixels(View()->BackBuffer(), ExpectedView())) << "paint " << paint;
    }
    EXPECT_EQ(View()->BackBuffer().Bits(), buffer) << "the back buffer lives from paint to paint";

    // From here on no repaint is asked for: the view has to follow the document by itself while
    // qWaitFor runs the event loop. The picture covers 384 rows, and half of the remaining 706 -
    // 384 = 322 puts its top at 161.
    form->Document().Picture() = MakePatternPicture(100, 50);  // enlarged: 7.7 times
    EXPECT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }))
        << "a new picture is placed anew and shown";
    EXPECT_EQ(ImageRectInView(View()->Geometry()), (Rect{0, 161, 769, 545}));

    form->Document().Picture().SetSize(60, 90);
    EXPECT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }))
        << "a change of size too";

    form->resize(form->size() - QSize(100, 40));
    ASSERT_NO_FATAL_FAILURE(WaitForTheWindowManager());
    ASSERT_EQ(View()->size(), QSize(670, 666));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }))
        << "and a resize of the view";
}

// The view keeps its scaled picture between paints; a picture copied into the memory of
// the one shown, at the same size, must still be shown anew.
TEST_F(SelectionTest, APictureCopiedIntoTheMemoryOfTheOneShownIsShownAnew) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }));
    const Color32* memory = Picture().Bits();
    const Bitmap32 next = MakeScreenshotLikePicture(Picture().Width(), Picture().Height());
    form->Document().Picture() = next;
    ASSERT_EQ(Picture().Bits(), memory) << "copied into the memory it had";
    EXPECT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }));
}

TEST_F(SelectionTest, TheScreenShowsTheViewPixelForPixel) {
    Drag({{100, 50}, {300, 200}});
    EXPECT_TRUE(ScreenShowsTheView("PictureView_selection.png"));
}

TEST_F(SelectionTest, SixPushesKeepThePicturesBeforePushesTwoToSix) {
    std::vector<Bitmap32> before;
    for (int push = 0; push < 6; ++push) {
        before.push_back(Picture());
        // Each push stores the picture as it is before the assignment below. The history holds
        // five, so the sixth push drops before[0], and the undos run from before[5] back to
        // before[1].
        form->Document().PushUndo();
        form->Document().Picture() = MakePatternPicture(20 + push, 10 + push);
    }
    EXPECT_EQ(form->Document().UndoCount(), 5);
    for (int undo = 5; undo >= 1; --undo) {
        ASSERT_TRUE(form->actUndo->isEnabled());
        form->actUndo->trigger();
        EXPECT_TRUE(SamePixels(Picture(), before[undo])) << "undo back to before push " << undo + 1;
    }
    EXPECT_FALSE(form->actUndo->isEnabled());
    // Called on the document itself, as the action is disabled by now. With an empty history the
    // picture must stay as it is.
    form->Document().PopUndo();
    EXPECT_TRUE(SamePixels(Picture(), before[1])) << "the state before push 1 is gone";
}

TEST_F(SelectionTest, PushUndoStoresNothingOfAnEmptyPicture) {
    form->Document().Picture() = Bitmap32();
    form->Document().PushUndo();
    EXPECT_EQ(form->Document().UndoCount(), 0);
    EXPECT_FALSE(form->actUndo->isEnabled());
}

TEST_F(SelectionTest, CropCutsThePictureToTheSelectionAndUndoBringsItBack) {
    Drag({{100, 50}, {300, 200}});
    // Columns 129 to 388 and rows 6 to 200 remain: 389 - 129 = 260 by 201 - 6 = 195. The new scale
    // is 770 / 260 = 2.96, the smaller one beside 706 / 195 = 3.62.
    form->actCrop->trigger();
    EXPECT_TRUE(SamePixels(Picture(), ExtractRegion(original, Rect{129, 6, 389, 201})));
    EXPECT_EQ(Picture().Width(), 260);
    EXPECT_EQ(Picture().Height(), 195);
    EXPECT_EQ(Picture().Pixel(0, 0), original.Pixel(129, 6));
    EXPECT_EQ(Picture().Pixel(259, 194), original.Pixel(388, 200));
    EXPECT_EQ(ViewScale(View()->Geometry()), 2.9615386f);
    EXPECT_EQ(ImageRectInView(View()->Geometry()), (Rect{0, 64, 770, 641}));
    EXPECT_FALSE(form->Document().HasSelection());
    EXPECT_FALSE(form->actCrop->isEnabled());
    EXPECT_TRUE(form->actUndo->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return SamePixels(View()->BackBuffer(), ExpectedView()); }));

    // Undo brings back the picture but not the rectangle it was cropped to; the selection stays
    // empty.
    form->actUndo->trigger();
    EXPECT_TRUE(SamePixels(Picture(), original));
    EXPECT_EQ(form->Document().Selection(), Rect{});
    EXPECT_FALSE(form->actUndo->isEnabled());
    EXPECT_EQ(ImageRectInView(View()->Geometry()), (Rect{0, 45, 769, 660}));
}

TEST_F(SelectionTest, CropOfOnePixel) {
    Drag({{99, 50}, {100, 51}});
    form->actCrop->trigger();
    ASSERT_EQ(Picture().Width(), 1);
    ASSERT_EQ(Picture().Height(), 1);
    EXPECT_EQ(Picture().Pixel(0, 0), original.Pixel(128, 6));
}

TEST_F(SelectionTest, ACutOutTooLargeToHoldLeavesPictureHistoryAndSelectionAlone) {
    // Set straight into the state, far beyond what a drag in this view gives. The width comes to
    // 4,000,000,000, more than a 32-bit int holds. The exception must leave nothing half done: an
    // undo entry pushed and left behind would make the count 1.
    form->Document().State().SelectionRect = Rect{-2000000000, 0, 2000000000, 2000000000};
    EXPECT_THROW(form->Document().Crop(), PictureTooLarge);
    EXPECT_EQ(form->Document().UndoCount(), 0);
    EXPECT_TRUE(SamePixels(Picture(), original));
    EXPECT_TRUE(form->Document().HasSelection());
}

TEST_F(SelectionTest, CopyOfTheSelectionReachesOtherProgramsAsAnImage) {
    Drag({{100, 50}, {300, 200}});
    form->actCopy->trigger();
    const Bitmap32 expected = ExtractRegion(original, Rect{129, 6, 389, 201});
    EXPECT_TRUE(SamePixels(BitmapOf(QGuiApplication::clipboard()->image()), expected));
    EXPECT_TRUE(SamePixels(ClipboardPng(), expected));
    EXPECT_TRUE(SamePixels(Picture(), original)) << "copy changes nothing";
    EXPECT_EQ(form->Document().Selection(), (Rect{129, 6, 389, 201}));
    EXPECT_EQ(form->Document().UndoCount(), 0);
}

TEST_F(SelectionTest, CopyWithoutASelectionCopiesTheWholePictureAtFullSize) {
    Click({100, 50});  // a click empties the selection
    form->actCopy->trigger();
    EXPECT_TRUE(SamePixels(ClipboardPng(), original));
}

TEST_F(SelectionTest, CopyOfASelectionBeyondThePictureIsBlackOutsideIt) {
    Drag({{10, 20}, {100, 50}});  // (12, -33, 129, 6): 33 rows above the picture
    form->actCopy->trigger();
    const Bitmap32 copied = BitmapOf(QGuiApplication::clipboard()->image());
    // 129 - 12 = 117 columns and 6 - (-33) = 39 rows. Copied row 32 is picture row -1, still
    // outside, and row 33 is picture row 0; (116, 38) comes from (12 + 116, -33 + 38) = (128, 5).
    ASSERT_EQ(copied.Width(), 117);
    ASSERT_EQ(copied.Height(), 39);
    EXPECT_EQ(copied.Pixel(116, 32), MakeColor32(0, 0, 0));
    EXPECT_EQ(copied.Pixel(0, 33), original.Pixel(12, 0));
    EXPECT_EQ(copied.Pixel(116, 38), original.Pixel(128, 5));
}

TEST_F(SelectionTest, CopyOfOnePixel) {
    Drag({{99, 50}, {100, 51}});
    form->actCopy->trigger();
    const Bitmap32 copied = BitmapOf(QGuiApplication::clipboard()->image());
    ASSERT_EQ(copied.Width(), 1);
    ASSERT_EQ(copied.Height(), 1);
    EXPECT_EQ(copied.Pixel(0, 0), original.Pixel(128, 6));
}

TEST_F(SelectionTest, CommandsOnTheRolledUpPictureDoNothing) {
    Drag({{100, 50}, {300, 200}});
    // Together with the selection and the emptied clipboard, this entry gives crop, copy and undo
    // something to act on; had one of them run, the picture, the count or the clipboard would show
    // it.
    form->Document().PushUndo();
    form->rollUp().setImageShown(false, false);
    QGuiApplication::clipboard()->clear();
    for (QKeySequence keys :
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_R),
          QKeySequence(Qt::CTRL | Qt::Key_Z)})
        QTest::keySequence(Focus(), keys);
    EXPECT_TRUE(SamePixels(Picture(), original));
    EXPECT_EQ(form->Document().UndoCount(), 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

}  // namespace
