/*
 * Turns the window's current measurements into a plan for rolling it up or showing its picture
 * area. PlanSetImageShown drops a request for the present state unless forced, then picks PlanShow
 * or PlanRollUp. The two are linked by imageAreaHeight: rolling up stores it and showing adds it
 * back, while zero on an unmaximised window leads to PlaceFirstTime. Nothing is kept here, so the
 * caller must pass the returned value into the next call.
 */
#include "app/RollUpGeometry.h"

namespace {

// A fraction of a screen length, truncated toward zero.
int32_t Part(int32_t length, double fraction) { return static_cast<int32_t>(length * fraction); }

// A picture scaled to a width keeps its aspect; the product comes first so that the
// one truncation is that of the quotient.
int64_t ScaledHeight(int32_t width, int32_t pictureWidth, int32_t pictureHeight) {
    return int64_t{width} * pictureHeight / pictureWidth;
}

int32_t ShownMinimumHeight(int32_t frameHeight, const ToolBarExtent& bar) {
    return frameHeight + bar.top + bar.lastButtonBottom + bar.buttonLeft + bar.border / 2;
}

RollChange PlanShow(const RollInputs& in) {
    RollChange change;
    change.minimumHeight = ShownMinimumHeight(in.frameHeight, in.toolBar);
    change.maximumHeight = 0;
    change.clientHeight = in.rollBarBottom + in.imageAreaHeight;
    change.imageAreaHeight = in.imageAreaHeight;
    if (in.maximised) {
        change.hideAndShow = true;
        if (change.imageAreaHeight == 0) change.imageAreaHeight = 1;
    } else if (in.imageAreaHeight == 0) {
        change.placement = PlaceFirstTime(in.workAreaWidth, in.workAreaHeight, in.pictureWidth,
                                          in.pictureHeight, in.rollBarBottom);
        change.placement->left += in.screenLeft;
        change.placement->top += in.screenTop;
        change.clientHeight = change.placement->clientHeight;
        // A mark that the window has been placed, not a height.
        change.imageAreaHeight = 1;
    }
    return change;
}

RollChange PlanRollUp(const RollInputs& in) {
    RollChange change;
    // With a client height of 700 and a roll bar bottom of 60 this keeps 640, and showing again
    // gives 60 + 640 = 700.
    change.imageAreaHeight = in.clientHeight - in.rollBarBottom;
    change.minimumHeight = in.frameHeight + in.rollBarBottom;
    change.maximumHeight = change.minimumHeight;
    change.clientHeight = in.rollBarBottom;
    return change;
}

}  // namespace

FirstPlacement PlaceFirstTime(int32_t workAreaWidth, int32_t workAreaHeight, int32_t pictureWidth,
                              int32_t pictureHeight, int32_t rollBarBottom) {
    FirstPlacement place;
    place.left = Part(workAreaWidth, 0.1);
    place.clientWidth = Part(workAreaWidth, 0.8);
    place.top = Part(workAreaHeight, 0.1);
    int64_t clientHeight = 0;
    if (pictureWidth != 0)
        clientHeight = ScaledHeight(place.clientWidth, pictureWidth, pictureHeight) + rollBarBottom;
    // A picture without height would otherwise leave only the roll bar's height.
    if (pictureWidth == 0 || pictureHeight == 0) clientHeight = Part(workAreaHeight, 0.8);
    const double tallest = workAreaHeight * 0.8;
    // Capped while still 64-bit, so the cast below fits. In a 1920 by 1080 work area, a 1920 by
    // 1080 picture scales to 864; with 60 for the roll bar that is 924, cut to 864.
    if (tallest < static_cast<double>(clientHeight)) clientHeight = Part(workAreaHeight, 0.8);
    place.clientHeight = static_cast<int32_t>(clientHeight);
    return place;
}

std::optional<RollChange> PlanSetImageShown(const RollInputs& inputs) {
    if (!inputs.force && inputs.shownNow == inputs.show) return std::nullopt;
    return inputs.show ? PlanShow(inputs) : PlanRollUp(inputs);
}
