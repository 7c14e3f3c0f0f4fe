#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"
#include "editor/EditorState.h"
#include "editor/ObservedBitmap.h"
#include "editor/PenPickers.h"
#include "editor/UndoHistory.h"

#include <QObject>
#include <cstdint>

// The picture being edited and everything the user does to it: the undo history, the
// selection, the tools with their Shift latch and the pen. Points are picture pixels;
// the view and the tools map view pixels to them. Every change of the picture, the
// selection, the tool or the history is announced by changed(), a change of the pen
// by penChanged(), so the view and the command state follow without being told; a change
// of the picture's pixels is announced by pictureChanged() first, with its area.
class PictureDocument : public QObject {
    Q_OBJECT
public:
    PictureDocument();

    // The picture. Assigning to it or resizing it announces the change; pixels changed
    // in place are announced by whoever changes them (see ObservedBitmap).
    ObservedBitmap& Picture() { return picture_; }
    const Bitmap32& Picture() const { return picture_; }
    bool Empty() const { return picture_.Empty(); }
    // Takes a new picture over without copying its pixels.
    void TakePicture(Bitmap32&& picture);

    // Stores a copy of the picture; an empty picture stores nothing.
    void PushUndo();
    // Stores the picture for undo once it is replaced: TakePicture moves it into the
    // history instead of copying it first. A full history drops its oldest entry at once
    // and lends its memory to the next picture of that size (the capture's). SettleUndo
    // ends the wait; if no picture came, it stores a copy as PushUndo does.
    void KeepForUndoWhenReplaced();
    void SettleUndo();
    // Brings the newest stored picture back; nothing happens when none is stored.
    void PopUndo();
    int UndoCount() const { return history_.Count(); }
    ::UndoHistory& History() { return history_; }

    const Rect& Selection() const { return state_.SelectionRect; }
    bool HasSelection() const { return state_.HasSelection(); }
    void ClearSelection();
    void NormaliseSelection();
    // What copy hands out: the selected part, or the whole picture without a selection.
    Bitmap32 PictureToCopy() const;
    // Cuts the picture down to the selection and clears it, keeping the picture before
    // in the history. Without a selection it only stores the picture in the history.
    // A cut-out too large to hold raises PictureTooLarge and changes nothing.
    void Crop();

    // Whether Shift is held, as the window's key preview last saw it.
    void SetShiftHeld(bool held) { shiftHeld_ = held; }
    // The tool in force: the chosen one, flipped while Shift is held, and during a drag
    // the one latched at its press.
    uint8_t EffectiveTool() { return state_.EffectiveTool(shiftHeld_); }
    uint8_t ChosenTool() const { return state_.ChosenTool; }
    void ChooseTool(uint8_t tool);
    void ToggleTool();

    // A drag of the select tool: the selection spans from the press to the pointer.
    void BeginSelection(Point at);
    void ExtendSelection(Point to);
    bool Selecting() const { return state_.Selecting; }
    // A stroke of the draw tool: the press stores the picture in the history, each move
    // paints a segment with the pen from the last point of the stroke; a move outside a
    // stroke of the draw tool paints nothing.
    void BeginStroke(Point at);
    void ContinueStroke(Point to);
    bool Drawing() const { return state_.Drawing; }
    Point LastStrokePoint() const { return state_.LastStrokePoint; }
    // The release of either drag: the selection's corners ordered, no drag in progress.
    void EndDrag();

    PickerCell ColorCell() const { return {state_.ColorCell.X, state_.ColorCell.Y}; }
    Color32 PenColor() const { return state_.PenColor; }
    void ChooseColor(PickerCell cell, Color32 color);
    int32_t WidthIndex() const { return state_.WidthIndex; }
    void ChooseWidth(int32_t widthIndex);

    // The state record itself, for callers that still set its fields directly.
    EditorState& State() { return state_; }
    const EditorState& State() const { return state_; }

signals:
    // The picture pixels in `area` changed, or all of them, the picture being replaced.
    void pictureChanged(const Rect& area);
    void changed();
    void penChanged();

private:
    ObservedBitmap picture_;
    bool keepForUndo_ = false;  // see KeepForUndoWhenReplaced
    ::UndoHistory history_;
    EditorState state_;
    bool shiftHeld_ = false;
};
