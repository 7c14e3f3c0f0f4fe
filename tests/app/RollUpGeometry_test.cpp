/*
 * Checks what PlanSetImageShown plans when the window is unrolled for a picture or rolled up
 * again. Each row starts from one design window, edits a few inputs and gives the change expected,
 * or none; a single parameterised test compares the two. Apart from a first placement and a first
 * showing while maximised, which leave the image area at 1, the client height expected of a shown
 * window is the roll bar's bottom, 80, plus the image area height.
 */
#include "app/RollUpGeometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Found by argument-dependent lookup, for readable failures.
void PrintTo(const RollChange& c, std::ostream* os) {
    *os << "{min " << c.minimumHeight << ", max " << c.maximumHeight << ", client height "
        << c.clientHeight << (c.hideAndShow ? ", hidden and shown" : "");
    // An absent placement prints nothing, so a failure shows whether one was planned at all.
    if (c.placement)
        *os << ", placed at (" << c.placement->left << ", " << c.placement->top << ") "
            << c.placement->clientWidth << " x " << c.placement->clientHeight;
    *os << ", image area " << c.imageAreaHeight << "}";
}

namespace {

// The window as designed: a menu of 22 pixels above the client area, the roll bar
// ending at 80, and the vertical tool bar at 136 whose last button ends at 267, with
// buttons 5 in from its left and a border of 2 on either side.
RollInputs DesignWindow() {
    RollInputs in;
    in.frameHeight = 22;
    in.rollBarBottom = 80;
    in.toolBar = {136, 267, 5, 4};
    in.workAreaWidth = 1920;
    in.workAreaHeight = 1040;
    in.clientHeight = 80;
    return in;
}

// 22 + 136 + 267 + 5 + 2 = 432. The last term halves the tool bar's 4, because the border counts
// here on one side only.
constexpr int32_t kShownMinimum = 22 + 136 + 267 + 5 + 4 / 2;
constexpr int32_t kRolledUpHeight = 22 + 80;

struct Row {
    const char* name;
    RollInputs in;
    // Empty when the call must change nothing.
    std::optional<RollChange> change;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

RollInputs Shown(RollInputs in) {
    in.show = true;
    return in;
}

// Works on a copy, so an edit made for one row cannot reach the others.
RollInputs With(RollInputs in, auto edit) {
    edit(in);
    return in;
}

// The maximum is 0 here, while RolledUpChange gives minimum and maximum the same 102, which pins
// the height.
RollChange ShownChange(int32_t clientHeight, int32_t imageAreaHeight,
                       std::optional<FirstPlacement> placement = std::nullopt,
                       bool hideAndShow = false) {
    return RollChange{kShownMinimum, 0, clientHeight, hideAndShow, placement, imageAreaHeight};
}

RollChange RolledUpChange(int32_t imageAreaHeight) {
    return RollChange{kRolledUpHeight, kRolledUpHeight, 80, false, std::nullopt, imageAreaHeight};
}

const Row kRows[] = {
    {"FirstCaptureOfTheDesktopIsCutToFourFifthsOfTheWorkArea",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              in.pictureWidth = 1920;
              in.pictureHeight = 1080;
          }),
     // 1536 * 1080 / 1920 + 80 = 944, more than 1040 * 0.8 = 832.
     ShownChange(832, 1, FirstPlacement{192, 104, 1536, 832})},
    {"FirstCaptureOfAWindowTallerThanWideIsFourFifthsOfTheWorkAreaHigh",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              // One pixel taller than wide. The height in proportion, 1536 * 301 / 300 + 80 =
              // 1621, would be cut to 832 as well.
              in.pictureWidth = 300;
              in.pictureHeight = 301;
          }),
     ShownChange(832, 1, FirstPlacement{192, 104, 1536, 832})},
    {"FirstCaptureOfAWidePictureFitsItsHeightBelowTheRollBar",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              in.pictureWidth = 1000;
              in.pictureHeight = 333;
          }),
     // 1536 * 333 / 1000 = 511.488: the product first, then one truncation.
     ShownChange(511 + 80, 1, FirstPlacement{192, 104, 1536, 591})},
    {"FirstPlacementIsMeasuredFromThePrimaryScreensCorner",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              // The corner is added after the truncation: 1024 * 0.1 = 102.4 becomes 102, then
              // 1536 + 102.
              in.screenLeft = 1536;
              in.screenTop = 40;
              in.workAreaWidth = 1024;
              in.workAreaHeight = 768;
              in.pictureWidth = 1000;
              in.pictureHeight = 333;
          }),
     // 819 * 333 / 1000 = 272.727; the window goes 102 and 76 in from the corner.
     ShownChange(272 + 80, 1, FirstPlacement{1536 + 102, 40 + 76, 819, 352})},
    {"FirstPlacementTruncatesEachFraction",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              in.workAreaWidth = 1366;
              in.workAreaHeight = 739;
              in.pictureWidth = 1092;
              in.pictureHeight = 511;
          }),
     // 136.6, 1092.8, 73.9; the tallest is 591.2, and 511 + 80 = 591 is below it.
     ShownChange(591, 1, FirstPlacement{136, 73, 1092, 591})},
    {"AHeightJustAboveFourFifthsIsCutToThemTruncated",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              in.workAreaWidth = 1366;
              in.workAreaHeight = 739;
              in.pictureWidth = 1092;
              // One pixel more than in the row before: 512 + 80 = 592 passes 591.2, so the cut
              // applies and gives 591 again.
              in.pictureHeight = 512;
          }),
     ShownChange(591, 1, FirstPlacement{136, 73, 1092, 591})},
    {"AnEmptyPictureGetsFourFifthsOfTheWorkArea",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              in.pictureWidth = 640;
              // In proportion this would leave 0 + 80, a window without any image area; four
              // fifths of the work area is expected instead.
              in.pictureHeight = 0;
          }),
     ShownChange(832, 1, FirstPlacement{192, 104, 1536, 832})},
    {"AnotherCaptureWhileShownDoesNothing",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              // Already shown, so the new picture's size must not move or resize the window.
              in.shownNow = true;
              in.imageAreaHeight = 1;
              in.clientHeight = 832;
              in.pictureWidth = 100;
              in.pictureHeight = 100;
          }),
     std::nullopt},
    {"ACaptureWhileRolledUpGetsBackTheRememberedHeightInPlace",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              // A remembered height other than 1 means the window was placed before, so no
              // placement is expected.
              in.imageAreaHeight = 617;
              in.pictureWidth = 100;
              in.pictureHeight = 100;
          }),
     ShownChange(80 + 617, 617)},
    {"RollingUpRemembersTheHeightBelowTheRollBar",
     With(DesignWindow(),
          [](RollInputs& in) {
              in.shownNow = true;
              in.imageAreaHeight = 1;
              // 697 - 80 = 617 replaces the 1 remembered so far.
              in.clientHeight = 697;
          }),
     RolledUpChange(617)},
    {"RollingUpARolledUpWindowDoesNothing", DesignWindow(), std::nullopt},
    {"ForcedRollingUpAtCreationFixesTheHeight",
     With(DesignWindow(),
          [](RollInputs& in) {
              // Without force the same state plans nothing, as the row above shows.
              in.force = true;
              in.clientHeight = 458;
          }),
     RolledUpChange(378)},
    {"AMaximisedWindowIsHiddenAndShownAndNotPlaced",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              // No placement even for a first picture, and the client height stays 80; the hide
              // and show is expected instead.
              in.maximised = true;
              in.pictureWidth = 1920;
              in.pictureHeight = 1080;
          }),
     ShownChange(80, 1, std::nullopt, true)},
    {"AMaximisedWindowPlacedBeforeKeepsItsHeight",
     With(Shown(DesignWindow()),
          [](RollInputs& in) {
              in.maximised = true;
              in.imageAreaHeight = 500;
          }),
     ShownChange(580, 500, std::nullopt, true)},
};

class RollUpGeometryTest : public testing::TestWithParam<Row> {};

// Compares optionals, so a planned change where none is expected fails too, and the other way
// round.
TEST_P(RollUpGeometryTest, Plan) { EXPECT_EQ(PlanSetImageShown(GetParam().in), GetParam().change); }

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, RollUpGeometryTest, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
