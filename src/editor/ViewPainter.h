#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <cstdint>
#include <vector>

// Paints the picture view into its back buffer, in the order of the view's paint stages:
// white background outside the picture rectangle (all of it when the picture is empty),
// the picture scaled into ImageRectInView with nearest-neighbour sampling, then the
// selection outline and the picture frame.
//
// Sampling is exact: the back buffer pixel at a view pixel (x, y) inside the picture
// rectangle holds the picture pixel (ViewToImage(x), ViewToImage(y)), the very pixel the
// mouse handlers map that view pixel to.
//
// The caller keeps the back buffer (sized to the view) and the painter between paints;
// a paint then allocates nothing unless the view has grown.
class ViewPainter {
public:
    // All the stages in their order.
    void Paint(const Bitmap32& picture, const Rect& selection, Bitmap32& backBuffer);

    // The first two stages on their own, for a view that paints the overlays through a
    // stage of its owner: the white background, then the scaled picture.
    void ClearBackground(const Bitmap32& picture, Bitmap32& backBuffer);
    void DrawPicture(const Bitmap32& picture, Bitmap32& backBuffer);

private:
    std::vector<int32_t> sourceColumns_;  // picture column for each back buffer column
};
