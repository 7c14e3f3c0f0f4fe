#include "editor/ImageView.h"

#include "editor/BitmapImage.h"
#include "editor/DevicePixels.h"
#include "editor/PictureDocument.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

ShiftState ShiftOf(const QMouseEvent* event) { return {event->modifiers(), event->buttons()}; }

const Bitmap32 kNoPicture;

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void ImageView::ShowDocument(PictureDocument& document) {
    if (document_) disconnect(document_, nullptr, this, nullptr);
    document_ = &document;
    connect(document_, &PictureDocument::pictureChanged, this,
            [this](const Rect& area) { painter_.PictureChanged(area); });
    connect(document_, &PictureDocument::changed, this, qOverload<>(&QWidget::update));
    // Another document's picture may lie in memory this view's last one lay in.
    painter_.PictureChanged({0, 0, Picture().Width(), Picture().Height()});
    update();
}

const Bitmap32& ImageView::Picture() const { return document_ ? document_->Picture() : kNoPicture; }

QRect ImageView::DevicePixelsInWindow() const {
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    const DeviceSpan x = DeviceSpanOf(offset.x(), width(), devicePixelRatio());
    const DeviceSpan y = DeviceSpanOf(offset.y(), height(), devicePixelRatio());
    return {x.Origin, y.Origin, x.Extent, y.Extent};
}

ViewGeometry ImageView::Geometry() const {
    const Bitmap32& picture = Picture();
    const QRect pixels = DevicePixelsInWindow();
    return {pixels.width(), pixels.height(), picture.Width(), picture.Height()};
}

Point ImageView::PicturePointAt(int x, int y) const {
    const ViewGeometry geometry = Geometry();
    return {ViewToImage(geometry, x, Axis::Horizontal), ViewToImage(geometry, y, Axis::Vertical)};
}

// The back buffer's pixels go onto the window's device pixels one for one: its top-left
// pixel is drawn where the device pixel under the view's corner begins, which at a
// fractional ratio lies a little left of and above the view's logical corner.
void ImageView::paintEvent(QPaintEvent*) {
    const QRect pixels = DevicePixelsInWindow();
    if (backBuffer_.Width() != pixels.width() || backBuffer_.Height() != pixels.height())
        backBuffer_.SetSize(pixels.width(), pixels.height());
    PaintStages();
    const qreal ratio = devicePixelRatio();
    QImage image = WrapAsImage(backBuffer_);
    image.setDevicePixelRatio(ratio);
    const QPointF corner = QPointF(pixels.topLeft()) / ratio - mapTo(window(), QPointF(0, 0));
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(corner, image);
}

void ImageView::PaintStages() {
    painter_.BeginPaint(Picture(), backBuffer_);
    for (size_t i = 0; i < stages_.size(); ++i) {
        switch (stages_[i]) {
            case PaintStageKind::Background:
                painter_.ClearBackground(Picture(), backBuffer_);
                break;
            case PaintStageKind::Bitmap:
                painter_.DrawPicture(Picture(), backBuffer_);
                break;
            case PaintStageKind::Layers:  // the view holds no layers
                break;
            case PaintStageKind::Custom:
                if (OnPaintStage)
                    OnPaintStage(backBuffer_, painter_.Overlays(), static_cast<int>(i));
                break;
        }
    }
}

// The pointer's device pixel in the window, less the view's first device pixel. (Qt
// reports the pointer in whole logical pixels, so at a ratio of 2 it reaches every
// other device pixel.)
QPoint ImageView::DevicePixelOf(const QMouseEvent* event) const {
    const qreal ratio = devicePixelRatio();
    const QPointF inWindow = event->position() + mapTo(window(), QPointF(0, 0));
    const QPoint origin = DevicePixelsInWindow().topLeft();
    return {DevicePixelAt(inWindow.x(), ratio) - origin.x(),
            DevicePixelAt(inWindow.y(), ratio) - origin.y()};
}

// While a button is held, Qt keeps sending the moves to the widget that had the press,
// wherever the pointer goes, so a drag continues beyond the view's edges.
void ImageView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = DevicePixelOf(event);
    if (OnMouseDown) OnMouseDown(event->button(), ShiftOf(event), at.x(), at.y());
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = DevicePixelOf(event);
    if (OnMouseMove) OnMouseMove(ShiftOf(event), at.x(), at.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = DevicePixelOf(event);
    if (OnMouseUp) OnMouseUp(event->button(), ShiftOf(event), at.x(), at.y());
}
