/*
 * Decides from plain values which tool is in force, whether a selection exists and which commands
 * are available.
 */
#include "editor/EditorState.h"

#include <algorithm>

uint8_t EditorState::EffectiveTool(bool shiftDown) {
    if (!Selecting && !Drawing) {
        LatchedTool = ChosenTool;
        // The flip relies on the two tools being numbered 0 and 1.
        if (shiftDown) LatchedTool = static_cast<uint8_t>(1 - LatchedTool);
    }
    return LatchedTool;
}

bool EditorState::HasSelection() const {
    // Compared with != because a drag up or to the left leaves Right below Left until the
    // selection is normalised.
    return SelectionRect.Right != SelectionRect.Left && SelectionRect.Bottom != SelectionRect.Top;
}

void EditorState::NormaliseSelection() {
    const Rect r = SelectionRect;
    SelectionRect = Rect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                         std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

CommandState ComputeCommandState(const CommandInputs& in) {
    CommandState s;
    // Rolling depends on the area's height alone, even when no image is shown.
    s.rollEnabled = in.imageAreaHeight != 0;
    s.editingEnabled = in.imageShown;
    s.cropEnabled = in.imageShown && in.hasSelection;
    s.undoEnabled = in.imageShown && in.undoCount >= 1;
    const bool draw = in.tool == kDrawTool;
    s.selectChecked = !draw;
    s.drawChecked = draw;
    s.viewCursor = draw ? ViewCursor::Arrow : ViewCursor::Cross;
    s.pickersVisible = s.drawChecked;
    return s;
}
