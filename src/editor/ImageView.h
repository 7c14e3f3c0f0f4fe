#pragma once

#include "core/Bitmap32.h"
#include "editor/ShiftState.h"
#include "editor/ViewPainter.h"

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

// The view's picture. Assigning a picture to it or changing its size tells the view,
// which then places the picture anew and repaints. Changing pixels in place goes
// unnoticed: whoever paints on it requests the repaint. An assignment through a plain
// Bitmap32 reference bypasses the notice too; call Changed() after one.
class ViewBitmap : public Bitmap32 {
public:
    explicit ViewBitmap(std::function<void()> changed) : changed_(std::move(changed)) {}
    ViewBitmap(const ViewBitmap&) = delete;
    ViewBitmap& operator=(const ViewBitmap&) = delete;

    ViewBitmap& operator=(const Bitmap32& picture);
    ViewBitmap& operator=(Bitmap32&& picture);
    void SetSize(int64_t width, int64_t height);
    void Changed() { changed_(); }

private:
    std::function<void()> changed_;
};

// What a stage of the view paints, numbered as the view numbers its stage kinds.
enum class PaintStageKind { Custom = 1, Background = 3, Bitmap = 4, Layers = 5 };

// The picture view: the current picture scaled to fit and centred on a white ground,
// painted through a list of stages into a back buffer of the view's size that lives
// from paint to paint, then shown as it stands. The mouse events and the custom stages
// go to the handlers its owner sets.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    ViewBitmap& Bitmap() { return picture_; }
    const ViewBitmap& Bitmap() const { return picture_; }

    // Appends a stage; the view starts with the background, the picture and the layers.
    void AddPaintStage(PaintStageKind kind) { stages_.push_back(kind); }
    // The back buffer as the last paint left it.
    const Bitmap32& BackBuffer() const { return backBuffer_; }

    // Button: the one pressed or released; X and Y in view pixels.
    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;
    // Runs for each custom stage with the back buffer and the stage's index in the list.
    std::function<void(Bitmap32& buffer, int stageNumber)> OnPaintStage;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintStages();

    ViewBitmap picture_;
    std::vector<PaintStageKind> stages_{PaintStageKind::Background, PaintStageKind::Bitmap,
                                        PaintStageKind::Layers};
    Bitmap32 backBuffer_;
    ViewPainter painter_;
};
