/*
 * Renders a picture into a back buffer the size of the view. ClearBackground fills what lies
 * outside the picture's rectangle and DrawPicture fills the inside, so together they rewrite the
 * whole buffer; Paint then adds the overlays. Both stages take the covered area from
 * PictureTarget, so they meet without gap or overlap. DrawPicture keeps its column table in the
 * painter to reuse the memory.
 */
#include "editor/ViewPainter.h"

#include "editor/ViewMapping.h"
#include "editor/ViewOverlays.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Color32 kBackground = MakeColor32(255, 255, 255);

ViewGeometry GeometryOf(const Bitmap32& backBuffer, const Bitmap32& picture) {
    return {backBuffer.Width(), backBuffer.Height(), picture.Width(), picture.Height()};
}

Rect ClippedTo(const Rect& r, const Bitmap32& target) {
    const int32_t left = std::clamp(r.Left, 0, target.Width());
    const int32_t top = std::clamp(r.Top, 0, target.Height());
    // Right and Bottom are clamped from left and top upwards, so a rectangle wholly outside the
    // target comes out empty instead of inverted.
    return {left, top, std::clamp(r.Right, left, target.Width()),
            std::clamp(r.Bottom, top, target.Height())};
}

void FillRowSpan(Bitmap32& target, int y, int begin, int end, Color32 color) {
    std::fill(target.Row(y) + begin, target.Row(y) + end, color);
}

// `inside` lies within the target.
void FillOutside(Bitmap32& target, const Rect& inside, Color32 color) {
    for (int y = 0; y < target.Height(); ++y) {
        if (y < inside.Top || y >= inside.Bottom) {
            FillRowSpan(target, y, 0, target.Width(), color);
        } else {
            FillRowSpan(target, y, 0, inside.Left, color);
            FillRowSpan(target, y, inside.Right, target.Width(), color);
        }
    }
}

// ViewToImage of a view pixel inside the picture rectangle always lies inside the
// picture; the clamp only guards the memory access against a rounding surprise.
int32_t SourceIndex(int32_t v, int32_t offset, float scale, int32_t extent) {
    // The extent must be at least 1, or the bounds of the clamp would be reversed; DrawPicture
    // returns early for an empty picture.
    return std::clamp(ViewToImage(v, offset, scale), 0, extent - 1);
}

// The part of the back buffer the picture covers.
Rect PictureTarget(const Bitmap32& picture, const Bitmap32& backBuffer) {
    return ClippedTo(ImageRectInView(GeometryOf(backBuffer, picture)), backBuffer);
}

}  // namespace

void ViewPainter::Paint(const Bitmap32& picture, const Rect& selection, Bitmap32& backBuffer) {
    ClearBackground(picture, backBuffer);
    DrawPicture(picture, backBuffer);
    const ViewGeometry geometry = GeometryOf(backBuffer, picture);
    // The overlays XOR the pixels they find, so they need a freshly painted buffer: drawn again
    // over the last paint, the same outline would erase itself.
    DrawSelectionOverlay(backBuffer, geometry, selection);
    DrawPictureFrame(backBuffer, geometry);
}

void ViewPainter::ClearBackground(const Bitmap32& picture, Bitmap32& backBuffer) {
    if (picture.Empty()) {
        backBuffer.Fill(kBackground);
        return;
    }
    FillOutside(backBuffer, PictureTarget(picture, backBuffer), kBackground);
}

void ViewPainter::DrawPicture(const Bitmap32& picture, Bitmap32& backBuffer) {
    if (picture.Empty()) return;
    const ViewGeometry geometry = GeometryOf(backBuffer, picture);
    const Rect target = PictureTarget(picture, backBuffer);
    const float scale = ViewScale(geometry);
    const Rect placed = ImageRectInView(geometry);
    const auto columns = static_cast<size_t>(target.Width());
    // Columns map alike in every row, so they are worked out once per paint. At scale 2 with no
    // margin, back buffer columns 0 to 3 read picture columns 0, 0, 1 and 1.
    sourceColumns_.resize(columns);
    for (size_t i = 0; i < columns; ++i) {
        // The offset is that of the unclipped rectangle, the same one the mouse mapping subtracts;
        // only the starting pixel comes from the clipped target.
        sourceColumns_[i] =
            SourceIndex(target.Left + static_cast<int32_t>(i), placed.Left, scale, picture.Width());
    }
    // No source row is -1, so the first row is always sampled, and a copy from y - 1 finds a row
    // this loop has already written.
    int32_t previousSourceRow = -1;
    for (int y = target.Top; y < target.Bottom; ++y) {
        const int32_t sourceRow = SourceIndex(y, placed.Top, scale, picture.Height());
        Color32* out = backBuffer.Row(y) + target.Left;
        if (sourceRow == previousSourceRow) {  // an enlarged picture repeats its rows
            std::memcpy(out, backBuffer.Row(y - 1) + target.Left, columns * sizeof(Color32));
            continue;
        }
        const Color32* in = picture.Row(sourceRow);
        for (size_t i = 0; i < columns; ++i) out[i] = in[sourceColumns_[i]];
        previousSourceRow = sourceRow;
    }
}
