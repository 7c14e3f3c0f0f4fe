/*
 * Checks a document that holds a picture with its undo history, pen, tool and selection, and
 * announces changes through two signals. PushUndo stores the picture at once, while
 * KeepForUndoWhenReplaced waits: TakePicture then moves the old picture into the history, or
 * SettleUndo stores a copy if no new one came. With a full history the wait also lends the oldest
 * entry's memory to the next picture with as many pixels. Drags run from a Begin call through
 * moves to EndDrag, and strokes store the picture at their press.
 */
#include "editor/PictureDocument.h"

#include "editor/CropAndCopy.h"
#include "editor/PenRasterizer.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Counts the document's announcements while it lives.
struct Announcements {
    explicit Announcements(PictureDocument& document) {
        QObject::connect(&document, &PictureDocument::changed, &listener, [this] { ++changes; });
        QObject::connect(&document, &PictureDocument::penChanged, &listener,
                         [this] { ++penChanges; });
    }
    int changes = 0;
    int penChanges = 0;
    // Declared last and so destroyed first: no connection can outlast the counters its lambda
    // writes to.
    QObject listener;  // the connections end with it
};

TEST(PictureDocument, TakesANewPictureOverWithoutCopyingAndAnnouncesIt) {
    PictureDocument document;
    Bitmap32 shot = MakePatternPicture(64, 48);
    const Bitmap32 expected = shot;
    const Color32* pixels = shot.Bits();
    int seenWidth = 0;
    // The width is read inside the slot, so a signal sent before the picture was stored would not
    // leave 64 here.
    QObject::connect(&document, &PictureDocument::changed,
                     [&] { seenWidth = document.Picture().Width(); });
    document.TakePicture(std::move(shot));
    EXPECT_EQ(document.Picture().Bits(), pixels) << "the same pixels, not a copy";
    EXPECT_EQ(document.Picture(), expected);
    EXPECT_EQ(seenWidth, 64) << "observers see the new picture when told";
}

// Memory that comes fresh from the system reads 0; lent memory still holds the entry it
// was, so what a picture sized for overwrite holds tells which memory it got.
Bitmap32 SizedForOverwrite(int width, int height) {
    Bitmap32 picture;
    picture.SetSizeForOverwrite(width, height);
    return picture;
}

// A document whose full history holds `oldest` as its oldest entry.
void FillHistory(PictureDocument& document, const Bitmap32& oldest) {
    // Stored first, so it is the entry a full history gives up first. The document gets a copy, as
    // the callers compare with their own picture later.
    document.TakePicture(Bitmap32(oldest));
    document.PushUndo();
    document.TakePicture(MakeScreenshotLikePicture(oldest.Width(), oldest.Height()));
    for (int i = 1; i < UndoHistory::kCapacity; ++i) document.PushUndo();
    // ASSERT_EQ needs a function that returns void, and on failure it leaves just this helper; the
    // calling test runs on.
    ASSERT_EQ(document.UndoCount(), UndoHistory::kCapacity);
}

TEST(PictureDocument, AFullHistoryLendsItsOldestEntryToTheNextCapture) {
    const Bitmap32 oldest = MakePatternPicture(800, 600);
    PictureDocument document;
    FillHistory(document, oldest);
    // From here the oldest entry's memory is on loan to the next picture sized to the same number
    // of pixels.
    document.KeepForUndoWhenReplaced();
    Bitmap32 shot = SizedForOverwrite(600, 800);  // the same number of pixels
    // 600 by 800 and 800 by 600 both make 480000 pixels, so the loan fits although the shape
    // differs, and the old pixels are still there in order.
    EXPECT_TRUE(std::equal(oldest.Bits(), oldest.Bits() + 800 * 600, shot.Bits()))
        << "the shot writes into the memory of the entry the history drops";
    EXPECT_EQ(SizedForOverwrite(800, 600).Pixel(799, 599), 0u) << "lent to one picture only";
    document.TakePicture(std::move(shot));
    // The replaced picture goes in and the oldest entry goes out, so the count stays at the
    // capacity.
    EXPECT_EQ(document.UndoCount(), UndoHistory::kCapacity);
}

TEST(PictureDocument, AnEmptyPictureKeptForUndoCostsTheFullHistoryNoEntry) {
    PictureDocument document;
    FillHistory(document, MakePatternPicture(40, 30));
    // An empty picture is not stored, so no entry may be given up to make room for it.
    document.Picture().SetSize(0, 0);
    document.KeepForUndoWhenReplaced();
    document.TakePicture(MakePatternPicture(40, 30));
    EXPECT_EQ(document.UndoCount(), UndoHistory::kCapacity);
    for (int i = 1; i < UndoHistory::kCapacity; ++i) document.PopUndo();
    document.PopUndo();
    EXPECT_EQ(document.Picture(), MakePatternPicture(40, 30)) << "the oldest entry is still there";
}

TEST(PictureDocument, MemoryLentToNoPictureIsFreedWhenTheCaptureEnds) {
    struct Ending {
        const char* name;
        std::function<void(PictureDocument&)> end;
    };
    // Two ways a loan can go unused: a 30 by 20 shot has 600 pixels and does not match the lent
    // 480000, or no shot comes at all. SettleUndo ends the wait in both.
    for (const Ending& ending : {Ending{"a shot of another size",
                                        [](PictureDocument& d) {
                                            d.TakePicture(MakePatternPicture(30, 20));
                                            d.SettleUndo();
                                        }},
                                 Ending{"no shot", [](PictureDocument& d) { d.SettleUndo(); }}}) {
        SCOPED_TRACE(ending.name);
        PictureDocument document;
        FillHistory(document, MakePatternPicture(800, 600));
        document.KeepForUndoWhenReplaced();
        ending.end(document);
        EXPECT_EQ(document.UndoCount(), UndoHistory::kCapacity);
        // Were the loan still open, this request of the lent size would get the old entry's pixels
        // instead of zeros.
        EXPECT_EQ(SizedForOverwrite(800, 600).Pixel(799, 599), 0u) << "fresh memory";
    }
}

TEST(PictureDocument, APictureKeptUntilReplacedGoesIntoTheHistoryWithoutACopy) {
    PictureDocument document;
    document.TakePicture(MakePatternPicture(64, 48));
    const Color32* shown = document.Picture().Bits();
    document.KeepForUndoWhenReplaced();
    EXPECT_EQ(document.UndoCount(), 0) << "nothing stored before the new picture comes";
    document.TakePicture(MakeScreenshotLikePicture(64, 48));
    ASSERT_EQ(document.UndoCount(), 1);
    document.SettleUndo();
    EXPECT_EQ(document.UndoCount(), 1) << "stored once";
    document.PopUndo();
    // Equal addresses show that the pixels were moved into the history and out again, not copied.
    EXPECT_EQ(document.Picture().Bits(), shown);
    EXPECT_EQ(document.Picture(), MakePatternPicture(64, 48));
}

TEST(PictureDocument, APictureKeptButNeverReplacedIsStoredAsACopyWhenSettled) {
    PictureDocument document;
    document.TakePicture(MakePatternPicture(64, 48));
    document.KeepForUndoWhenReplaced();
    document.SettleUndo();  // the capture failed: the picture stays, and so does its copy
    // The picture stays on show, so the history cannot take over its memory and must hold a copy.
    EXPECT_EQ(document.UndoCount(), 1);
    EXPECT_EQ(document.Picture(), MakePatternPicture(64, 48));
    document.TakePicture(MakeScreenshotLikePicture(64, 48));
    EXPECT_EQ(document.UndoCount(), 1) << "settled: a later picture stores nothing";
    document.PopUndo();
    EXPECT_EQ(document.Picture(), MakePatternPicture(64, 48));
}

struct AnnouncementRow {
    const char* name;
    std::function<void(PictureDocument&)> operation;
    int changes;
    int penChanges;
};

class PictureDocumentAnnouncementTest : public testing::TestWithParam<AnnouncementRow> {};

TEST_P(PictureDocumentAnnouncementTest, AnnouncesWhatChanged) {
    PictureDocument document;
    // Taken before the counting starts, so this picture's own announcement is not counted.
    document.TakePicture(MakePatternPicture(20, 10));
    const Announcements announced(document);
    GetParam().operation(document);
    EXPECT_EQ(announced.changes, GetParam().changes);
    EXPECT_EQ(announced.penChanges, GetParam().penChanges);
}

// Picture, undo, tool and selection changes go out as changed, pen colour and width as penChanged,
// and a call that alters nothing sends neither. Writing through Picture() must announce by itself,
// for an assignment as well as a resize.
INSTANTIATE_TEST_SUITE_P(
    Operations, PictureDocumentAnnouncementTest,
    testing::Values(
        AnnouncementRow{"AssignedPicture",
                        [](PictureDocument& d) { d.Picture() = MakePatternPicture(5, 5); }, 1, 0},
        AnnouncementRow{"ResizedPicture", [](PictureDocument& d) { d.Picture().SetSize(8, 8); }, 1,
                        0},
        AnnouncementRow{"PushUndo", [](PictureDocument& d) { d.PushUndo(); }, 1, 0},
        AnnouncementRow{"PopUndoOfAnEmptyHistory", [](PictureDocument& d) { d.PopUndo(); }, 0, 0},
        AnnouncementRow{"ChooseTool", [](PictureDocument& d) { d.ChooseTool(kDrawTool); }, 1, 0},
        AnnouncementRow{"ToggleTool", [](PictureDocument& d) { d.ToggleTool(); }, 1, 0},
        AnnouncementRow{"ClearSelection", [](PictureDocument& d) { d.ClearSelection(); }, 1, 0},
        AnnouncementRow{"ChooseColor",
                        [](PictureDocument& d) {
                            d.ChooseColor({1, 1}, MakeColor32(1, 2, 3));
                        },
                        0, 1},
        AnnouncementRow{"ChooseWidth", [](PictureDocument& d) { d.ChooseWidth(2); }, 0, 1},
        AnnouncementRow{"AStrayMoveOutsideAStroke",
                        [](PictureDocument& d) {
                            // No BeginStroke came before, so the move is ignored rather than
                            // painted from some earlier point.
                            d.ContinueStroke({3, 3});
                        },
                        0, 0}),
    [](const testing::TestParamInfo<AnnouncementRow>& info) {
        return std::string(info.param.name);
    });

TEST(PictureDocument, PushUndoIgnoresAnEmptyPictureAndPopUndoBringsTheStoredOneBack) {
    PictureDocument document;
    {
        const Announcements announced(document);
        document.PushUndo();
        EXPECT_EQ(document.UndoCount(), 0);
        EXPECT_EQ(announced.changes, 0) << "nothing changed";
    }

    const Bitmap32 first = MakePatternPicture(30, 20);
    document.Picture() = first;
    document.PushUndo();
    document.Picture() = MakePatternPicture(7, 9);
    EXPECT_EQ(document.UndoCount(), 1);
    const Announcements announced(document);
    document.PopUndo();
    // Picture() is read before the count is checked, so reading it must not announce anything.
    EXPECT_EQ(document.Picture(), first);
    EXPECT_EQ(document.UndoCount(), 0);
    EXPECT_EQ(announced.changes, 1);
}

TEST(PictureDocument, ASelectionDragSpansPressToPointerAndTheReleaseOrdersTheCorners) {
    PictureDocument document;
    document.TakePicture(MakePatternPicture(40, 40));
    document.BeginSelection({20, 15});
    EXPECT_TRUE(document.Selecting());
    EXPECT_FALSE(document.HasSelection());
    document.ExtendSelection({4, 3});
    // During the drag the corners keep the order of press and pointer, here with left greater than
    // right. EndDrag then swaps 20 with 4 and 15 with 3.
    EXPECT_EQ(document.Selection(), (Rect{20, 15, 4, 3}));
    EXPECT_TRUE(document.HasSelection());
    document.EndDrag();
    EXPECT_FALSE(document.Selecting());
    EXPECT_EQ(document.Selection(), (Rect{4, 3, 20, 15}));
}

TEST(PictureDocument, AStrokeStoresThePictureAtItsPressAndPaintsEachMoveWithThePen) {
    PictureDocument document;
    const Bitmap32 blank = MakePatternPicture(60, 40);
    document.Picture() = blank;
    document.ChooseTool(kDrawTool);
    const Color32 red = MakeColor32(255, 0, 0);
    document.ChooseColor({1, 0}, red);
    document.ChooseWidth(2);

    document.BeginStroke({5, 5});
    EXPECT_TRUE(document.Drawing());
    // The entry is made at the press, before any paint, so the undo at the end brings back the
    // untouched picture.
    EXPECT_EQ(document.UndoCount(), 1);
    EXPECT_EQ(document.Picture(), blank) << "the press paints nothing";
    // Paints from the last stroke point, here the press, to this one, which then becomes the point
    // a further move would start from.
    document.ContinueStroke({40, 20});
    document.EndDrag();
    EXPECT_FALSE(document.Drawing());

    Bitmap32 expected = blank;
    PaintStrokeSegment(expected, {5, 5}, {40, 20}, red, StrokeWidth(2));
    EXPECT_EQ(document.Picture(), expected);
    EXPECT_EQ(document.LastStrokePoint(), (Point{40, 20}));
    document.PopUndo();
    EXPECT_EQ(document.Picture(), blank);
}

TEST(PictureDocument, ShiftFlipsTheToolUntilADragLatchesIt) {
    PictureDocument document;
    document.TakePicture(MakePatternPicture(10, 10));
    document.SetShiftHeld(true);
    EXPECT_EQ(document.EffectiveTool(), kDrawTool);
    document.BeginStroke({1, 1});
    document.SetShiftHeld(false);
    EXPECT_EQ(document.EffectiveTool(), kDrawTool) << "latched at the press";
    document.EndDrag();
    // Shift is up by now, so the end of the drag lets the chosen tool through again; the flip did
    // not change ChosenTool.
    EXPECT_EQ(document.EffectiveTool(), kSelectTool);
    EXPECT_EQ(document.ChosenTool(), kSelectTool);
}

TEST(PictureDocument, CropWithoutASelectionOnlyStoresThePicture) {
    PictureDocument document;
    const Bitmap32 picture = MakePatternPicture(30, 20);
    document.Picture() = picture;
    // Crop stores the picture whether or not there is a selection, so the history grows by one
    // although nothing is cut.
    document.Crop();
    EXPECT_EQ(document.Picture(), picture);
    EXPECT_EQ(document.UndoCount(), 1);
}

TEST(PictureDocument, CropCutsToTheSelectionClearsItAndKeepsThePictureBefore) {
    PictureDocument document;
    const Bitmap32 picture = MakePatternPicture(30, 20);
    document.Picture() = picture;
    // Dragged from lower right to upper left. EndDrag orders the corners to 5, 2, 25, 12, so the
    // cut is 20 by 10 pixels.
    document.BeginSelection({25, 12});
    document.ExtendSelection({5, 2});
    document.EndDrag();
    document.Crop();
    EXPECT_EQ(document.Picture(), ExtractRegion(picture, Rect{5, 2, 25, 12}));
    EXPECT_FALSE(document.HasSelection());
    EXPECT_EQ(document.Selection(), Rect{});
    document.PopUndo();
    EXPECT_EQ(document.Picture(), picture);
}

TEST(PictureDocument, CommandsOnAnEmptyPictureDoNothing) {
    PictureDocument document;
    // Set directly, so there is a selection with area and just the empty picture can stop Crop. It
    // must then store nothing, keep the selection and send no signal.
    document.State().SelectionRect = Rect{0, 0, 4, 4};
    const Announcements announced(document);
    document.Crop();
    EXPECT_EQ(document.UndoCount(), 0);
    EXPECT_TRUE(document.HasSelection());
    EXPECT_EQ(announced.changes, 0);
}

}  // namespace
