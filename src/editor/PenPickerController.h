#pragma once

#include "core/Bitmap32.h"
#include "editor/PenPickers.h"

#include <Qt>

class PickerBox;
class PictureDocument;

// The draw tool's colour and width pickers: a press on a picker chooses the document's
// pen colour or width, the keypad keys step through them while the draw tool is in
// force, and each picker shows its marker on the pen's cell.
class PenPickerController {
public:
    PenPickerController(PictureDocument& document, PickerBox& colorPicker, PickerBox& widthPicker);
    PenPickerController(const PenPickerController&) = delete;
    PenPickerController& operator=(const PenPickerController&) = delete;

    // A press on the colour picker (PaintBox2MouseDown) and on the width picker
    // (PaintBox3MouseDown), in the picker's pixels.
    void ColorPickerPressed(int x, int y);
    void WidthPickerPressed(int x);
    // Keypad +, -, * and / (DrawToolKey); other keys and other tools leave the pen alone.
    void StepWithKey(int key);

private:
    // The colour is read from the picker's face, from the top-left pixel of the cell.
    void ChooseColorCell(PickerCell cell);
    void PaintColorMarker(Bitmap32& canvas) const;  // PaintBox2Paint
    void PaintWidthMarker(Bitmap32& canvas) const;  // PaintBox3Paint

    PictureDocument& document_;
    PickerBox& colorPicker_;
    PickerBox& widthPicker_;
};
