// The draw tool's colour and width pickers on the horizontal tool bar, and the keypad
// keys that step through them.
#include "app/MainFormUnit.h"

void TfrmPMDMain::PaintBox2MouseDown(Qt::MouseButton, ShiftState, int x, int y) {
    ChooseColorCell(ColorCellAt(x, y));
}

// The colour is read from the picker's face, from the top-left pixel of the cell.
void TfrmPMDMain::ChooseColorCell(PickerCell cell) {
    Editor.ColorCell = Point{cell.Column, cell.Row};
    Editor.PenColor = Image1().Pixel(cell.Column * kColorCellSize, cell.Row * kColorCellSize);
    PaintBox2->update();
}

void TfrmPMDMain::PaintBox2Paint(Bitmap32& canvas) {
    XorColorMarker(canvas, PickerCell{Editor.ColorCell.X, Editor.ColorCell.Y},
                   PaintBox2->BrushColor());
}

void TfrmPMDMain::PaintBox3MouseDown(Qt::MouseButton, ShiftState, int x, int) {
    Editor.WidthIndex = WidthIndexAt(x);
    PaintBox3->update();
}

void TfrmPMDMain::PaintBox3Paint(Bitmap32& canvas) {
    XorWidthMarker(canvas, Editor.WidthIndex, PaintBox3->BrushColor());
}

void TfrmPMDMain::DrawToolKey(int key) {
    if (EffectiveTool() != kDrawTool) return;
    const PickerCell cell{Editor.ColorCell.X, Editor.ColorCell.Y};
    switch (key) {
        case Qt::Key_Plus:
            Editor.WidthIndex = NextWidthIndex(Editor.WidthIndex);
            PaintBox3->update();
            break;
        case Qt::Key_Minus:
            Editor.WidthIndex = PreviousWidthIndex(Editor.WidthIndex);
            PaintBox3->update();
            break;
        case Qt::Key_Asterisk:
            ChooseColorCell(NextColorCell(cell));
            break;
        case Qt::Key_Slash:
            ChooseColorCell(PreviousColorCell(cell));
            break;
        default:
            return;
    }
    imgScreenShot->update();
}
