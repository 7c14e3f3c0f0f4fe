/*
 * Works out how a picture fits into a view and converts coordinates both ways. ViewScale gives one
 * factor for both axes, ScaledExtent the picture's size at that factor, and Offset the margin that
 * centres it; the public mappings are built from these. Products and quotients are formed in long
 * double and saturated on the way back to integers, while the factor itself is a float.
 */
#include "editor/ViewMapping.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Converts an already integral value to int32_t, saturating; NaN (0 / 0 for a view of no
// size) becomes 0.
int32_t SaturateToInt32(long double integral) {
    if (std::isnan(integral)) return 0;
    constexpr long double kMin = std::numeric_limits<int32_t>::min();
    constexpr long double kMax = std::numeric_limits<int32_t>::max();
    // The limits are tested before the cast, because casting a floating value outside the range of
    // int32_t is undefined.
    if (integral <= kMin) return std::numeric_limits<int32_t>::min();
    if (integral >= kMax) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(integral);
}

float SingleQuotient(int32_t numerator, int32_t denominator) {
    return static_cast<float>(static_cast<long double>(numerator) / denominator);
}

int32_t ViewExtent(const ViewGeometry& g, Axis axis) {
    return axis == Axis::Horizontal ? g.ViewWidth : g.ViewHeight;
}

int32_t PictureExtent(const ViewGeometry& g, Axis axis) {
    return axis == Axis::Horizontal ? g.PictureWidth : g.PictureHeight;
}

int32_t ScaledExtent(const ViewGeometry& g, Axis axis, float scale) {
    // The float factor can lie just below the true quotient: a view of 7 over a picture of 10
    // gives about 0.69999999, so the extent truncates to 6, not 7.
    return SaturateToInt32(std::trunc(static_cast<long double>(PictureExtent(g, axis)) * scale));
}

int32_t Offset(const ViewGeometry& g, Axis axis, float scale) {
    // Taken in 64 bits because the difference of two int32_t values can overflow; its half fits
    // again. A spare of 5 gives a margin of 2, which leaves the odd pixel on the right or bottom.
    const int64_t spare = int64_t{ViewExtent(g, axis)} - ScaledExtent(g, axis, scale);
    return static_cast<int32_t>(spare / 2);
}

int32_t ImageToView(int32_t v, int32_t offset, float scale) {
    return SaturateToInt32(std::floor(static_cast<long double>(v) * scale) + offset);
}

}  // namespace

float ViewScale(const ViewGeometry& g) {
    const float sx = SingleQuotient(g.ViewWidth, g.PictureWidth);
    const float sy = SingleQuotient(g.ViewHeight, g.PictureHeight);
    return sx >= sy ? sy : sx;
}

Rect ImageRectInView(const ViewGeometry& g) {
    const float scale = ViewScale(g);
    const int32_t left = Offset(g, Axis::Horizontal, scale);
    const int32_t top = Offset(g, Axis::Vertical, scale);
    return {left, top, left + ScaledExtent(g, Axis::Horizontal, scale),
            top + ScaledExtent(g, Axis::Vertical, scale)};
}

int32_t ImageToView(const ViewGeometry& g, int32_t v, Axis axis) {
    const float scale = ViewScale(g);
    return ImageToView(v, Offset(g, axis, scale), scale);
}

int32_t ViewToImage(const ViewGeometry& g, int32_t v, Axis axis) {
    const float scale = ViewScale(g);
    return ViewToImage(v, Offset(g, axis, scale), scale);
}

int32_t ViewToImage(int32_t v, int32_t offset, float scale) {
    const long double fromOffset = static_cast<long double>(int64_t{v} - offset);
    // Floor, not truncation, keeps the margin outside the picture: at scale 2 the pixel just
    // before the offset gives -0.5 and so -1, where truncation would give picture pixel 0. At
    // scale 0.5 with offset 75, view pixel 80 maps to 10.
    return SaturateToInt32(std::floor(fromOffset / scale));
}

Rect ImageRectToView(const ViewGeometry& g, int32_t left, int32_t top, int32_t right,
                     int32_t bottom) {
    // With a positive scale, ordered corners stay ordered, but a narrow rectangle can lose its
    // width: at scale 0.25, edges 4 and 6 both land on 1.
    const Rect picture = Normalised({left, top, right, bottom});
    const float scale = ViewScale(g);
    const int32_t offsetX = Offset(g, Axis::Horizontal, scale);
    const int32_t offsetY = Offset(g, Axis::Vertical, scale);
    return {ImageToView(picture.Left, offsetX, scale), ImageToView(picture.Top, offsetY, scale),
            ImageToView(picture.Right, offsetX, scale),
            ImageToView(picture.Bottom, offsetY, scale)};
}

Rect SelectionRectInView(const ViewGeometry& g, const Rect& selection) {
    return ImageRectToView(g, selection.Left, selection.Top, selection.Right, selection.Bottom);
}
