/*
 * Turns presses and keys into pen choices on the document, and the document's penChanged signal
 * into repaints of both boxes. A choice does not touch a marker directly: it goes to the document,
 * whose signal schedules a paint, and that paint reads the chosen cell back. The callbacks hung on
 * the boxes capture this, so the controller must outlive any press or paint the boxes can still
 * receive.
 */
#include "editor/PenPickerController.h"

#include "editor/PickerBox.h"
#include "editor/PictureDocument.h"

PenPickerController::PenPickerController(PictureDocument& document, PickerBox& colorPicker,
                                         PickerBox& widthPicker)
    : document_(document), colorPicker_(colorPicker), widthPicker_(widthPicker) {
    colorPicker_.OnMouseDown = [this](Qt::MouseButton, ShiftState, int x, int y) {
        ColorPickerPressed(x, y);
    };
    colorPicker_.OnPaint = [this](Bitmap32& canvas) { PaintColorMarker(canvas); };
    widthPicker_.OnMouseDown = [this](Qt::MouseButton, ShiftState, int x, int) {
        WidthPickerPressed(x);
    };
    widthPicker_.OnPaint = [this](Bitmap32& canvas) { PaintWidthMarker(canvas); };
    // The empty qOverload picks the update() without arguments out of several. As the box is the
    // receiver, Qt drops the connection when either end is destroyed.
    QObject::connect(&document_, &PictureDocument::penChanged, &colorPicker_,
                     qOverload<>(&QWidget::update));
    QObject::connect(&document_, &PictureDocument::penChanged, &widthPicker_,
                     qOverload<>(&QWidget::update));
}

void PenPickerController::ColorPickerPressed(int x, int y) { ChooseColorCell(ColorCellAt(x, y)); }

void PenPickerController::WidthPickerPressed(int x) { document_.ChooseWidth(WidthIndexAt(x)); }

void PenPickerController::StepWithKey(int key) {
    if (document_.EffectiveTool() != kDrawTool) return;
    switch (key) {
        case Qt::Key_Plus:
            document_.ChooseWidth(NextWidthIndex(document_.WidthIndex()));
            break;
        case Qt::Key_Minus:
            document_.ChooseWidth(PreviousWidthIndex(document_.WidthIndex()));
            break;
        case Qt::Key_Asterisk:
            ChooseColorCell(NextColorCell(document_.ColorCell()));
            break;
        case Qt::Key_Slash:
            ChooseColorCell(PreviousColorCell(document_.ColorCell()));
            break;
        default:
            break;
    }
}

void PenPickerController::ChooseColorCell(PickerCell cell) {
    // Face() is the coloured face without a marker, even while the grey one is shown, so no XORed
    // pixel gets into the pen colour. The cell must lie inside the grid, which ColorCellAt and the
    // two stepping functions ensure. Cell {2, 1} reads pixel (44, 22).
    const Color32 color =
        colorPicker_.Face().Pixel(cell.Column * kColorCellSize, cell.Row * kColorCellSize);
    document_.ChooseColor(cell, color);
}

void PenPickerController::PaintColorMarker(Bitmap32& canvas) const {
    XorColorMarker(canvas, document_.ColorCell(), colorPicker_.BrushColor());
}

void PenPickerController::PaintWidthMarker(Bitmap32& canvas) const {
    XorWidthMarker(canvas, document_.WidthIndex(), widthPicker_.BrushColor());
}
