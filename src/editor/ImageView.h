#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"
#include "editor/ObservedBitmap.h"
#include "editor/ShiftState.h"
#include "editor/ViewMapping.h"
#include "editor/ViewPainter.h"

#include <QWidget>
#include <functional>
#include <vector>

class PictureDocument;

// What a stage of the view paints, numbered as the view numbers its stage kinds.
enum class PaintStageKind { Custom = 1, Background = 3, Bitmap = 4, Layers = 5 };

// The picture view: the document's picture scaled to fit and centred on a white ground,
// painted through a list of stages into a back buffer of the view's size that lives
// from paint to paint, then shown as it stands. It repaints whenever the document
// announces a change, and paints the document's own pixels, never a copy. The mouse
// events and the custom stages go to the handlers its owner sets.
//
// The back buffer keeps the scaled picture between paints (see ViewPainter): a repaint
// paints again only the picture pixels the document reported changed, so a custom stage
// must draw its overlays through the XOR overlays it is handed, which the next paint
// takes off before it draws them anew.
//
// Its pixels are the screen's device pixels: on a screen with a device pixel ratio of 2
// the back buffer has twice the view's logical width and height, each of its pixels
// lands on one device pixel, and the mouse handlers get the device pixel under the
// pointer. So the mapping between view and picture pixels is the same at every ratio,
// only over more view pixels.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // Shows the document's picture from now on; without one the view is all white.
    void ShowDocument(PictureDocument& document);
    // The picture shown.
    const Bitmap32& Picture() const;

    // The sizes the mapping between view and picture pixels works from, as they stand;
    // the view's size in device pixels.
    ViewGeometry Geometry() const;
    // The picture pixel under a view pixel (outside the picture for the margins).
    Point PicturePointAt(int x, int y) const;

    // Appends a stage; the view starts with the background, the picture and the layers.
    void AddPaintStage(PaintStageKind kind) { stages_.push_back(kind); }
    // The back buffer as the last paint left it.
    const Bitmap32& BackBuffer() const { return backBuffer_; }

    // Button: the one pressed or released; X and Y in view pixels (device pixels from
    // the view's first one).
    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;
    // Runs for each custom stage with the back buffer, the overlays drawn on it and the
    // stage's index in the list. Custom stages come after the picture's stages.
    std::function<void(Bitmap32& buffer, XorOverlays& overlays, int stageNumber)> OnPaintStage;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The device pixels the view paints, in its window's device pixels.
    QRect DevicePixelsInWindow() const;
    QPoint DevicePixelOf(const QMouseEvent* event) const;
    void PaintStages();

    PictureDocument* document_ = nullptr;
    std::vector<PaintStageKind> stages_{PaintStageKind::Background, PaintStageKind::Bitmap,
                                        PaintStageKind::Layers};
    Bitmap32 backBuffer_;
    ViewPainter painter_;
};
