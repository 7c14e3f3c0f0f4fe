#pragma once

#include "core/Bitmap32.h"
#include "editor/ShiftState.h"

#include <Qt>

class XorOverlays;

class ImageView;
class PictureDocument;

// The select and draw tools on the picture view: the view's mouse events, mapped to
// picture pixels, become selections and strokes of the document, and the view's custom
// paint stage draws the selection outline and the picture frame over the picture.
class PictureViewTools {
public:
    PictureViewTools(ImageView& view, PictureDocument& document);
    PictureViewTools(const PictureViewTools&) = delete;
    PictureViewTools& operator=(const PictureViewTools&) = delete;

    // The view's events, in view pixels (imgScreenShotMouseDown, imgScreenShotMouseMove,
    // imgScreenShotMouseUp).
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(ShiftState shift, int x, int y);
    void MouseUp(Qt::MouseButton button, ShiftState shift, int x, int y);
    // The custom paint stage (imgScreenShotPaintStage).
    void PaintOverlays(Bitmap32& buffer, XorOverlays& overlays) const;

private:
    ImageView& view_;
    PictureDocument& document_;
};
