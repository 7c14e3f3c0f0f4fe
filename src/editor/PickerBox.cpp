/*
 * Shows a face with its owner's marker and passes presses on as whole pixels. Each paint starts
 * from a new copy of the face because the pickers' markers are XORed: a second one on the same
 * canvas would cancel the first.
 */
#include "editor/PickerBox.h"

#include "editor/BitmapImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <utility>

PickerBox::PickerBox(QWidget* parent, Bitmap32 face, Bitmap32 greyFace)
    : QWidget(parent), face_(std::move(face)), greyFace_(std::move(greyFace)) {
    // Qt no longer clears the background before a paint, so only the area of the face gets drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Color32 PickerBox::BrushColor() const {
    const QColor ground = palette().color(QPalette::Window);
    return MakeColor32(static_cast<uint8_t>(ground.red()), static_cast<uint8_t>(ground.green()),
                       static_cast<uint8_t>(ground.blue()));
}

void PickerBox::paintEvent(QPaintEvent*) {
    canvas_ = isEnabled() ? face_ : greyFace_;  // same size: the pixels are reused
    if (OnPaint) OnPaint(canvas_);
    QPainter(this).drawImage(0, 0, WrapAsImage(canvas_));
}

void PickerBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown)
        OnMouseDown(event->button(), {event->modifiers(), event->buttons()},
                    static_cast<int>(std::floor(event->position().x())),
                    static_cast<int>(std::floor(event->position().y())));
}
