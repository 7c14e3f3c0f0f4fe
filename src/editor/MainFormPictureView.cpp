// The picture view of the main window: the mapping between view and picture pixels,
// the overlays, and the selection and draw tools on the view's mouse events.
#include "app/MainFormUnit.h"

#include "editor/PenRasterizer.h"
#include "editor/ViewOverlays.h"

// The events of the view and of the two pickers go to the handlers of the window.
void TfrmPMDMain::ConnectPictureControls() {
    // The handlers hold a bare pointer to the window, so they may run only while the window lives.
    imgScreenShot->OnMouseDown = [this](Qt::MouseButton button, ShiftState shift, int x, int y) {
        imgScreenShotMouseDown(button, shift, x, y);
    };
    imgScreenShot->OnMouseMove = [this](ShiftState shift, int x, int y) {
        imgScreenShotMouseMove(shift, x, y);
    };
    imgScreenShot->OnMouseUp = [this](Qt::MouseButton button, ShiftState shift, int x, int y) {
        imgScreenShotMouseUp(button, shift, x, y);
    };
    imgScreenShot->OnPaintStage = [this](Bitmap32& buffer, int stageNumber) {
        imgScreenShotPaintStage(buffer, stageNumber);
    };
    PaintBox2->OnMouseDown = [this](Qt::MouseButton button, ShiftState shift, int x, int y) {
        PaintBox2MouseDown(button, shift, x, y);
    };
    PaintBox2->OnPaint = [this](Bitmap32& canvas) { PaintBox2Paint(canvas); };
    PaintBox3->OnMouseDown = [this](Qt::MouseButton button, ShiftState shift, int x, int y) {
        PaintBox3MouseDown(button, shift, x, y);
    };
    PaintBox3->OnPaint = [this](Bitmap32& canvas) { PaintBox3Paint(canvas); };
}

ViewGeometry TfrmPMDMain::CurrentViewGeometry() const {
    const ViewBitmap& picture = imgScreenShot->Bitmap();
    return {imgScreenShot->width(), imgScreenShot->height(), picture.Width(), picture.Height()};
}

// The leading :: picks the free function; unqualified, the name would find this member instead.
// The same goes for the forwarding methods below.
float TfrmPMDMain::ViewScale() const { return ::ViewScale(CurrentViewGeometry()); }

Rect TfrmPMDMain::ImageRectInView() const { return ::ImageRectInView(CurrentViewGeometry()); }

int32_t TfrmPMDMain::ImageToView(int32_t v, Axis axis) const {
    return ::ImageToView(CurrentViewGeometry(), v, axis);
}

int32_t TfrmPMDMain::ViewToImage(int32_t v, Axis axis) const {
    return ::ViewToImage(CurrentViewGeometry(), v, axis);
}

Rect TfrmPMDMain::ImageRectToView(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return ::ImageRectToView(CurrentViewGeometry(), left, top, right, bottom);
}

Rect TfrmPMDMain::SelectionRectInView() const {
    return ::SelectionRectInView(CurrentViewGeometry(), Editor.SelectionRect);
}

Point TfrmPMDMain::PicturePointAt(int x, int y) const {
    return {ViewToImage(x, Axis::Horizontal), ViewToImage(y, Axis::Vertical)};
}

void TfrmPMDMain::imgScreenShotPaintStage(Bitmap32& buffer, int) {
    // The frame is drawn second, so it lies over the selection overlay where they meet. Both go
    // into the view's back buffer and leave the picture itself unmarked.
    DrawSelectionOverlay(buffer);
    DrawPictureFrame(buffer);
}

void TfrmPMDMain::DrawSelectionOverlay(Bitmap32& buffer) const {
    ::DrawSelectionOverlay(buffer, CurrentViewGeometry(), Editor.SelectionRect);
}

void TfrmPMDMain::DrawPictureFrame(Bitmap32& buffer) const {
    ::DrawPictureFrame(buffer, CurrentViewGeometry());
}

void TfrmPMDMain::imgScreenShotMouseDown(Qt::MouseButton button, ShiftState, int x, int y) {
    if (button != Qt::LeftButton || PictureEmpty()) return;
    // The tool is asked for before Selecting or Drawing is set: EditorState picks it anew only
    // while both are false, and keeps the latched one from then on.
    if (EffectiveTool() == kDrawTool) {
        DrawToolMouseDown(x, y);
        return;
    }
    Editor.Selecting = true;
    const Point pressed = PicturePointAt(x, y);
    // Both corners start at the pressed pixel, so the old selection is gone at once, and a click
    // that never leaves that pixel ends with no selection.
    Editor.SelectionRect = Rect{pressed.X, pressed.Y, pressed.X, pressed.Y};
    imgScreenShot->update();
    UpdateCommandState();
}

void TfrmPMDMain::imgScreenShotMouseMove(ShiftState shift, int x, int y) {
    // Strokes paint on the picture behind the view's back, so the view repaints on
    // every move while the draw tool is in force.
    if (EffectiveTool() == kDrawTool) imgScreenShot->update();
    if (!(shift.Buttons & Qt::LeftButton) || PictureEmpty()) return;
    // Selecting is checked as well as the tool, so a move with the left button held but no drag
    // begun by a press changes no selection; DrawToolMouseMove makes the like check on Drawing.
    if (Editor.Selecting && EffectiveTool() == kSelectTool) {
        const Point pointer = PicturePointAt(x, y);
        // Only Right and Bottom follow the pointer, while Left and Top stay at the press. A drag
        // from (50, 40) to (20, 10) holds {50, 40, 20, 10} until the release orders it to {20, 10,
        // 50, 40}.
        Editor.SelectionRect.Right = pointer.X;
        Editor.SelectionRect.Bottom = pointer.Y;
        imgScreenShot->update();
        UpdateCommandState();
    } else {
        // The update asked for above only schedules a paint, so that paint already shows the
        // segment added here.
        DrawToolMouseMove(x, y);
    }
}

void TfrmPMDMain::imgScreenShotMouseUp(Qt::MouseButton button, ShiftState shift, int x, int y) {
    if (button != Qt::LeftButton || PictureEmpty()) return;
    // Qt leaves the released button out of a release event's buttons, so it is put back for the
    // move handler to accept the call. This takes the drag to the release point, and must come
    // before the flags are cleared, or the last step would be lost.
    imgScreenShotMouseMove({shift.Keys, shift.Buttons | Qt::LeftButton}, x, y);
    NormaliseSelection();
    Editor.Selecting = false;
    Editor.Drawing = false;
    UpdateCommandState();
}

void TfrmPMDMain::DrawToolMouseDown(int x, int y) {
    // The picture enters the history once per press, before the first segment is painted, so a
    // stroke is undone as a whole.
    PushUndo();
    Editor.Drawing = true;
    // Nothing is painted at the press. A click without movement gets its mark at the release,
    // whose call to the move handler paints a segment from this point to itself.
    Editor.LastStrokePoint = PicturePointAt(x, y);
}

void TfrmPMDMain::DrawToolMouseMove(int x, int y) {
    if (!Editor.Drawing || EffectiveTool() != kDrawTool) return;
    const Point from = Editor.LastStrokePoint;
    // The end of this segment becomes the start of the next, which keeps the stroke joined however
    // far apart the moves arrive.
    Editor.LastStrokePoint = PicturePointAt(x, y);
    PaintStrokeSegment(imgScreenShot->Bitmap(), from, Editor.LastStrokePoint, Editor.PenColor,
                       StrokeWidth(Editor.WidthIndex));
}
