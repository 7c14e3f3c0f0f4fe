#include "editor/ImageView.h"

#include "editor/BitmapImage.h"
#include "editor/PictureDocument.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// The view pixel under the pointer.
int PixelOf(qreal coordinate) { return static_cast<int>(std::floor(coordinate)); }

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
    connect(document_, &PictureDocument::changed, this, qOverload<>(&QWidget::update));
    update();
}

const Bitmap32& ImageView::Picture() const { return document_ ? document_->Picture() : kNoPicture; }

ViewGeometry ImageView::Geometry() const {
    const Bitmap32& picture = Picture();
    return {width(), height(), picture.Width(), picture.Height()};
}

Point ImageView::PicturePointAt(int x, int y) const {
    const ViewGeometry geometry = Geometry();
    return {ViewToImage(geometry, x, Axis::Horizontal), ViewToImage(geometry, y, Axis::Vertical)};
}

void ImageView::paintEvent(QPaintEvent*) {
    if (backBuffer_.Width() != width() || backBuffer_.Height() != height())
        backBuffer_.SetSize(width(), height());
    PaintStages();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, WrapAsImage(backBuffer_));
}

void ImageView::PaintStages() {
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
                if (OnPaintStage) OnPaintStage(backBuffer_, static_cast<int>(i));
                break;
        }
    }
}

// While a button is held, Qt keeps sending the moves to the widget that had the press,
// wherever the pointer goes, so a drag continues beyond the view's edges.
void ImageView::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown)
        OnMouseDown(event->button(), ShiftOf(event), PixelOf(event->position().x()),
                    PixelOf(event->position().y()));
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove)
        OnMouseMove(ShiftOf(event), PixelOf(event->position().x()), PixelOf(event->position().y()));
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp)
        OnMouseUp(event->button(), ShiftOf(event), PixelOf(event->position().x()),
                  PixelOf(event->position().y()));
}
