#pragma once

#include "core/Bitmap32.h"
#include "editor/ShiftState.h"

#include <QWidget>
#include <functional>

// One of the draw tool's pickers: a box that shows its face, or the face's grey
// variant while disabled, with a marker that its owner paints over a fresh copy of the
// face on every paint. Presses of any mouse button go to the owner.
class PickerBox : public QWidget {
    Q_OBJECT
public:
    PickerBox(QWidget* parent, Bitmap32 face, Bitmap32 greyFace);

    const Bitmap32& Face() const { return face_; }
    const Bitmap32& GreyFace() const { return greyFace_; }
    // The colour the marker's inside is combined with: the box's own ground.
    Color32 BrushColor() const;

    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;
    // Paints the marker onto the canvas, which holds the face as it is shown.
    std::function<void(Bitmap32& canvas)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Bitmap32 face_;
    Bitmap32 greyFace_;
    Bitmap32 canvas_;  // kept between paints
};
