#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"
#include "editor/ViewMapping.h"

#include <cstdint>
#include <vector>

// The two overlays painted over the picture on every repaint. Both XOR white onto the
// back buffer (so drawing one twice restores the pixels underneath), are one pixel wide
// and are clipped to the back buffer, whose size is the view's size.

enum class LineStyle { Solid, Dashed };

// The dash of the dashed style: this many pixels on, then kDashGap off, repeating along
// the outline (the proportions of the classic dashed cosmetic pen).
constexpr int64_t kDashLength = 18;
constexpr int64_t kDashGap = 6;

// XORs white onto the outline of `outline`: the columns Left and Right - 1 and the rows
// Top and Bottom - 1, each pixel once. The dash runs on unbroken around the outline,
// clockwise from (Left, Top): along the top row, down the right column, back along the
// bottom row and up the left column. A rectangle without width or height draws nothing.
// Pixels outside the target are skipped without being walked, so the rectangle may span
// the whole 32-bit range.
void XorRectangleOutline(Bitmap32& target, const Rect& outline, LineStyle style);

// The outlines XORed onto a back buffer since its picture was last painted, so that they
// can be taken off again: XORed once more, they leave the picture's pixels as they were.
// The view thereby keeps its scaled picture from paint to paint.
class XorOverlays {
public:
    // XorRectangleOutline, remembered.
    void Draw(Bitmap32& backBuffer, const Rect& outline, LineStyle style);
    // Takes every outline remembered off the buffer they were drawn on, whose size has
    // stayed the same, and forgets them.
    void Erase(Bitmap32& backBuffer);
    // Forgets the outlines, for a buffer painted afresh.
    void Forget() { drawn_.clear(); }

private:
    struct Outline {
        Rect Bounds;
        LineStyle Style;
    };
    std::vector<Outline> drawn_;  // cleared, never shrunk: a paint allocates nothing
};

// The dashed outline of SelectionRectInView; only when the picture is not empty and the
// selection has an area.
void DrawSelectionOverlay(XorOverlays& overlays, Bitmap32& backBuffer, const ViewGeometry& geometry,
                          const Rect& selection);

// The solid frame on the columns Left - 1 and Right and the rows Top - 1 and Bottom of
// ImageRectInView, just outside the picture; only when the picture is not empty.
void DrawPictureFrame(XorOverlays& overlays, Bitmap32& backBuffer, const ViewGeometry& geometry);
