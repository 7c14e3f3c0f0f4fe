/*
 * Pushes pictures into an undo history and pops them back, checking order, content and size. The
 * history holds at most five entries: a sixth push drops the oldest, and pops return the newest
 * first. The cases cover both ways in, Push from a live picture and PushTaking from a moved one,
 * with pictures that differ in size and pixels so a mix-up shows.
 */
#include "editor/UndoHistory.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pictures told apart by size and content.
Bitmap32 Picture(int n) { return MakeScreenshotLikePicture(20 + n, 10 + 2 * n, n); }

TEST(UndoHistory, SixPushesKeepThePicturesBeforePushesTwoToSix) {
    UndoHistory history;
    for (int n = 1; n <= 6; ++n) history.Push(Picture(n));
    EXPECT_EQ(history.Count(), 5);
    Bitmap32 picture;
    // Six pushes into five places drop picture 1, so the pops give 6, 5, 4, 3, 2.
    for (int n = 6; n >= 2; --n) {
        ASSERT_TRUE(history.Pop(picture));
        EXPECT_EQ(picture, Picture(n)) << "entry " << n;
    }
    EXPECT_EQ(history.Count(), 0);
    Bitmap32 last = picture;
    EXPECT_FALSE(history.Pop(picture));
    EXPECT_EQ(picture, last) << "popping an empty history leaves the picture alone";
}

TEST(UndoHistory, EmptyPictureStoresNothing) {
    UndoHistory history;
    history.Push(Bitmap32());
    // One zero side is enough to make a picture empty, whichever side it is.
    history.Push(Bitmap32(0, 7));
    EXPECT_EQ(history.Count(), 0);
    history.Push(Picture(1));
    history.Push(Bitmap32(3, 0));
    EXPECT_EQ(history.Count(), 1);
}

TEST(UndoHistory, EntriesAreIndependentOfTheLivePicture) {
    UndoHistory history;
    Bitmap32 live = Picture(2);
    for (int stroke = 0; stroke < 7; ++stroke) {  // past the capacity, so memory is reused
        history.Push(live);
        live.Pixel(stroke, stroke) = MakeColor32(255, 0, stroke);
    }
    // expected[k] is the picture before stroke k. Seven pushes leave the entries for strokes 2 to
    // 6, hence the loop bounds below.
    std::vector<Bitmap32> expected;
    Bitmap32 replay = Picture(2);
    for (int stroke = 0; stroke < 7; ++stroke) {
        expected.push_back(replay);
        replay.Pixel(stroke, stroke) = MakeColor32(255, 0, stroke);
    }
    for (int stroke = 6; stroke >= 2; --stroke) {
        ASSERT_TRUE(history.Pop(live));
        EXPECT_EQ(live, expected[stroke]) << "before stroke " << stroke;
    }
}

TEST(UndoHistory, PopRestoresSizeAsWellAsPixels) {
    UndoHistory history;
    const Bitmap32 full = Picture(5);
    history.Push(full);
    Bitmap32 cropped = Picture(1);
    ASSERT_TRUE(history.Pop(cropped));
    EXPECT_EQ(cropped.Width(), full.Width());
    EXPECT_EQ(cropped, full);
}

}  // namespace

TEST(UndoHistory, AMovedPictureIsStoredWithoutACopyAndTheDroppedOneReturned) {
    UndoHistory history;
    std::vector<const Color32*> memory;
    for (int i = 0; i < UndoHistory::kCapacity; ++i) {
        Bitmap32 picture = MakePatternPicture(10 + i, 10);
        // The address has to be read before the move, since the history owns the pixels
        // afterwards.
        memory.push_back(picture.Bits());
        EXPECT_TRUE(history.PushTaking(std::move(picture)).Empty()) << "nothing dropped yet";
    }
    Bitmap32 sixth = MakePatternPicture(30, 10);
    const Color32* sixthMemory = sixth.Bits();
    const Bitmap32 dropped = history.PushTaking(std::move(sixth));
    EXPECT_EQ(dropped.Bits(), memory[0]) << "the oldest comes back, to be reused";
    EXPECT_EQ(dropped, MakePatternPicture(10, 10));
    EXPECT_EQ(history.Count(), UndoHistory::kCapacity);
    Bitmap32 restored;
    ASSERT_TRUE(history.Pop(restored));
    EXPECT_EQ(restored.Bits(), sixthMemory) << "stored as it was, not copied";
    // The pop above left four entries, and pushing an empty picture must neither add one nor hand
    // one back.
    EXPECT_TRUE(history.PushTaking(Bitmap32()).Empty());
    EXPECT_EQ(history.Count(), UndoHistory::kCapacity - 1) << "an empty picture stores nothing";
}
