#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"
#include "editor/ViewMapping.h"
#include "editor/ViewOverlays.h"

#include <cstdint>
#include <optional>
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
// The caller keeps the back buffer (sized to the view) and the painter between paints.
// A buffer then keeps its background and scaled picture: a repaint of the same picture
// into the same buffer only takes the last overlays off, paints again the part of the
// picture reported changed, and draws the overlays anew. It allocates nothing unless
// the view has grown. A picture whose pixels change in place, or that is replaced by
// another of its size in the same memory, is reported with PictureChanged.
class ViewPainter {
public:
    // All the stages in their order.
    void Paint(const Bitmap32& picture, const Rect& selection, Bitmap32& backBuffer);

    // The stages one by one, for a view that paints the overlays through a stage of its
    // owner: BeginPaint, the white background, the scaled picture, then the overlays,
    // drawn through Overlays() so that the next paint can take them off.
    void BeginPaint(const Bitmap32& picture, Bitmap32& backBuffer);
    void ClearBackground(const Bitmap32& picture, Bitmap32& backBuffer);
    void DrawPicture(const Bitmap32& picture, Bitmap32& backBuffer);
    XorOverlays& Overlays() { return overlays_; }

    // The picture pixels in `area` (clipped to the picture) are to be painted again.
    void PictureChanged(const Rect& area);

private:
    // What a buffer shows: which picture into which buffer, by memory and size.
    struct Shown {
        const Color32* Picture;
        int PictureWidth;
        int PictureHeight;
        const Color32* Buffer;
        int BufferWidth;
        int BufferHeight;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static Shown ShownOf(const Bitmap32& picture, const Bitmap32& backBuffer);
    // Works the tables below out for a geometry other than the last one.
    void MapPicturePixels(const ViewGeometry& geometry);

    std::optional<Shown> shown_;
    XorOverlays overlays_;
    std::optional<ViewGeometry> mapped_;  // what the tables below hold: a new picture of
                                          // the last one's size needs no new tables
    Rect target_;                         // the part of the buffer the picture covers
    std::vector<int32_t> sourceColumns_;  // picture column for each column of target_
    std::vector<int32_t> sourceRows_;     // picture row for each row of target_
    bool backgroundStale_ = false;        // for ClearBackground
    Rect stale_;                          // picture pixels for DrawPicture
    Rect changed_;                        // picture pixels reported since BeginPaint
};
