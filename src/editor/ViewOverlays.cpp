#include "editor/ViewOverlays.h"

#include "editor/VisibleSteps.h"

namespace {

constexpr Color32 kXorWhite = 0x00FFFFFFu;  // leaves alpha alone

bool PictureIsEmpty(const ViewGeometry& g) { return g.PictureWidth <= 0 || g.PictureHeight <= 0; }

bool IsDashOn(int64_t walkIndex) { return walkIndex % (kDashLength + kDashGap) < kDashLength; }

// One straight piece of the outline: `length` pixels from (x, y) in the direction
// (dx, dy), one of which is zero; `firstIndex` is the walk index of its first pixel.
struct Run {
    int64_t X;
    int64_t Y;
    int Dx;
    int Dy;
    int64_t Length;
    int64_t FirstIndex;
};

void XorRun(Bitmap32& target, const Run& run, LineStyle style) {
    if (run.Length <= 0) return;
    const StepSpan visible = Intersection(VisibleSteps(run.X, run.Dx, run.Length, target.Width()),
                                          VisibleSteps(run.Y, run.Dy, run.Length, target.Height()));
    for (int64_t j = visible.Begin; j < visible.End; ++j) {
        if (style == LineStyle::Dashed && !IsDashOn(run.FirstIndex + j)) continue;
        const auto x = static_cast<int>(run.X + j * run.Dx);
        const auto y = static_cast<int>(run.Y + j * run.Dy);
        target.Pixel(x, y) ^= kXorWhite;
    }
}

}  // namespace

void XorRectangleOutline(Bitmap32& target, const Rect& outline, LineStyle style) {
    const int64_t width = outline.Width();
    const int64_t height = outline.Height();
    if (width <= 0 || height <= 0) return;
    const int64_t left = outline.Left;
    const int64_t top = outline.Top;
    const int64_t right = left + width - 1;
    const int64_t bottom = top + height - 1;
    // A one-pixel-wide or one-pixel-high outline has no bottom row or left column of its
    // own; the lengths below then come out as zero or less.
    const Run runs[] = {
        {left, top, 1, 0, width, 0},
        {right, top + 1, 0, 1, height - 1, width},
        {right - 1, bottom, -1, 0, height > 1 ? width - 1 : 0, width + height - 1},
        {left, bottom - 1, 0, -1, width > 1 ? height - 2 : 0, 2 * width + height - 2},
    };
    for (const Run& run : runs) XorRun(target, run, style);
}

void XorOverlays::Draw(Bitmap32& backBuffer, const Rect& outline, LineStyle style) {
    XorRectangleOutline(backBuffer, outline, style);
    drawn_.push_back({outline, style});
}

void XorOverlays::Erase(Bitmap32& backBuffer) {
    for (const Outline& outline : drawn_)
        XorRectangleOutline(backBuffer, outline.Bounds, outline.Style);
    Forget();
}

void DrawSelectionOverlay(XorOverlays& overlays, Bitmap32& backBuffer, const ViewGeometry& geometry,
                          const Rect& selection) {
    if (PictureIsEmpty(geometry) || !HasArea(selection)) return;
    overlays.Draw(backBuffer, SelectionRectInView(geometry, selection), LineStyle::Dashed);
}

void DrawPictureFrame(XorOverlays& overlays, Bitmap32& backBuffer, const ViewGeometry& geometry) {
    if (PictureIsEmpty(geometry)) return;
    const Rect picture = ImageRectInView(geometry);
    overlays.Draw(backBuffer,
                  {picture.Left - 1, picture.Top - 1, picture.Right + 1, picture.Bottom + 1},
                  LineStyle::Solid);
}
