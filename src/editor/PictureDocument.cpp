#include "editor/PictureDocument.h"

#include "editor/CropAndCopy.h"
#include "editor/PenRasterizer.h"

#include <utility>

PictureDocument::PictureDocument()
    : picture_([this](const Rect& area) {
          emit pictureChanged(area);
          emit changed();
      }) {}

void PictureDocument::TakePicture(Bitmap32&& picture) {
    // Moving from the Bitmap32 base takes the pixels without a report. Listeners hear of the
    // replacement from the assignment below, when the old picture has already been dealt with.
    Bitmap32 replaced = std::move(static_cast<Bitmap32&>(picture_));
    if (std::exchange(keepForUndo_, false)) history_.PushTaking(std::move(replaced));
    picture_ = std::move(picture);
    Bitmap32::ReleaseKeptMemory();  // lent to a picture of another size, it served none
}

void PictureDocument::KeepForUndoWhenReplaced() {
    keepForUndo_ = true;
    if (!Empty()) Bitmap32::KeepMemoryForReuse(history_.MakeRoom());  // an empty one stores none
}

void PictureDocument::SettleUndo() {
    // The exchange clears the flag, so a second call stores nothing.
    if (std::exchange(keepForUndo_, false)) PushUndo();
    Bitmap32::ReleaseKeptMemory();
}

void PictureDocument::PushUndo() {
    if (Empty()) return;
    history_.Push(picture_);
    emit changed();
}

void PictureDocument::PopUndo() {
    Bitmap32 restored;
    // With nothing to restore, the picture stays and no signal goes out; otherwise the assignment
    // emits changed.
    if (!history_.Pop(restored)) return;
    picture_ = std::move(restored);
}

void PictureDocument::ClearSelection() {
    state_.SelectionRect = Rect{};
    emit changed();
}

void PictureDocument::NormaliseSelection() {
    state_.NormaliseSelection();
    emit changed();
}

Bitmap32 PictureDocument::PictureToCopy() const {
    // The leading :: is needed because the member of the same name hides the free function.
    return ::PictureToCopy(picture_, state_.SelectionRect);
}

// The selection is cut out before anything is stored, so a cut-out too large to hold
// leaves the picture and the history as they were.
void PictureDocument::Crop() {
    if (Empty()) return;
    if (!HasSelection()) {
        PushUndo();
        return;
    }
    Bitmap32 cut = ExtractRegion(picture_, state_.SelectionRect);
    PushUndo();
    picture_ = std::move(cut);
    ClearSelection();
}

void PictureDocument::ChooseTool(uint8_t tool) {
    state_.ChosenTool = tool;
    emit changed();
}

void PictureDocument::ToggleTool() {
    state_.ToggleTool();
    emit changed();
}

// A drag keeps the tool in force at its press.
void PictureDocument::BeginSelection(Point at) {
    EffectiveTool();
    state_.Selecting = true;
    state_.SelectionRect = Rect{at.X, at.Y, at.X, at.Y};
    emit changed();
}

void PictureDocument::ExtendSelection(Point to) {
    // Only these two edges follow the pointer, so a drag to the left or upwards puts Right below
    // Left or Bottom below Top until EndDrag normalises the rectangle.
    state_.SelectionRect.Right = to.X;
    state_.SelectionRect.Bottom = to.Y;
    emit changed();
}

void PictureDocument::BeginStroke(Point at) {
    EffectiveTool();
    // Stored once at the press and not on each move, so one undo takes back the whole stroke.
    PushUndo();
    state_.Drawing = true;
    state_.LastStrokePoint = at;
}

void PictureDocument::ContinueStroke(Point to) {
    if (!state_.Drawing || EffectiveTool() != kDrawTool) return;
    const Point from = std::exchange(state_.LastStrokePoint, to);
    const int width = StrokeWidth(state_.WidthIndex);
    PaintStrokeSegment(picture_, from, to, state_.PenColor, width);
    picture_.Changed(StrokeSegmentBounds(from, to, width));
}

void PictureDocument::EndDrag() {
    state_.NormaliseSelection();
    state_.Selecting = false;
    state_.Drawing = false;
    emit changed();
}

void PictureDocument::ChooseColor(PickerCell cell, Color32 color) {
    // Strokes use only PenColor, while the cell places the marker and is where key steps start;
    // the caller must pass a matching pair.
    state_.ColorCell = Point{cell.Column, cell.Row};
    state_.PenColor = color;
    emit penChanged();
}

void PictureDocument::ChooseWidth(int32_t widthIndex) {
    state_.WidthIndex = widthIndex;
    emit penChanged();
}
