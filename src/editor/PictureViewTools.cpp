#include "editor/PictureViewTools.h"

#include "editor/ImageView.h"
#include "editor/PictureDocument.h"
#include "editor/ViewOverlays.h"

PictureViewTools::PictureViewTools(ImageView& view, PictureDocument& document)
    : view_(view), document_(document) {
    view_.OnMouseDown = [this](Qt::MouseButton button, ShiftState, int x, int y) {
        MouseDown(button, x, y);
    };
    view_.OnMouseMove = [this](ShiftState shift, int x, int y) { MouseMove(shift, x, y); };
    view_.OnMouseUp = [this](Qt::MouseButton button, ShiftState shift, int x, int y) {
        MouseUp(button, shift, x, y);
    };
    view_.OnPaintStage = [this](Bitmap32& buffer, XorOverlays& overlays, int) {
        PaintOverlays(buffer, overlays);
    };
    view_.AddPaintStage(PaintStageKind::Custom);
}

void PictureViewTools::MouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton || document_.Empty()) return;
    const Point pressed = view_.PicturePointAt(x, y);
    if (document_.EffectiveTool() == kDrawTool)
        document_.BeginStroke(pressed);
    else
        document_.BeginSelection(pressed);
}

void PictureViewTools::MouseMove(ShiftState shift, int x, int y) {
    if (!(shift.Buttons & Qt::LeftButton) || document_.Empty()) return;
    const Point pointer = view_.PicturePointAt(x, y);
    // Any other move goes to ContinueStroke, which paints nothing outside a stroke of the draw
    // tool.
    if (document_.Selecting() && document_.EffectiveTool() == kSelectTool)
        document_.ExtendSelection(pointer);
    else
        document_.ContinueStroke(pointer);
}

// The release is a last move to its point, with the button still counted as held.
void PictureViewTools::MouseUp(Qt::MouseButton button, ShiftState shift, int x, int y) {
    if (button != Qt::LeftButton || document_.Empty()) return;
    // Must run before EndDrag, while the drag is still in progress, or the release point would be
    // lost.
    MouseMove({shift.Keys, shift.Buttons | Qt::LeftButton}, x, y);
    document_.EndDrag();
}

void PictureViewTools::PaintOverlays(Bitmap32& buffer, XorOverlays& overlays) const {
    const ViewGeometry geometry = view_.Geometry();
    DrawSelectionOverlay(overlays, buffer, geometry, document_.Selection());
    DrawPictureFrame(overlays, buffer, geometry);
}
