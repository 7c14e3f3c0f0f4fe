#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <cstdint>

// The tools of the picture view, numbered as the editor stores them.
enum : uint8_t { kSelectTool = 0, kDrawTool = 1 };

// What the user is doing in the picture: the chosen and the latched tool, the drag
// in progress, the selection in picture pixels and the pen.
struct EditorState {
    uint8_t ChosenTool = kSelectTool;
    uint8_t LatchedTool = kSelectTool;
    bool Selecting = false;
    bool Drawing = false;
    Rect SelectionRect{};
    Point LastStrokePoint{};
    Point ColorCell{};
    Color32 PenColor = MakeColor32(0, 0, 0);
    int32_t WidthIndex = 1;

    // The tool in force. Outside a drag it is worked out anew from the chosen tool,
    // flipped while Shift is held; during a drag it stays the one latched at the press.
    uint8_t EffectiveTool(bool shiftDown);
    void ToggleTool() { ChosenTool = static_cast<uint8_t>(1 - ChosenTool); }
    bool HasSelection() const;
    // Orders the corners so that Left <= Right and Top <= Bottom.
    void NormaliseSelection();
};

enum class ViewCursor { Cross, Arrow };

// The enabled, checked and visible states of the editing commands, derived from the
// editor state and the roll state of the window.
struct CommandState {
    bool rollEnabled = false;
    bool editingEnabled = false;  // select, draw, copy, save, editor and mail commands
    bool cropEnabled = false;
    bool undoEnabled = false;
    bool selectChecked = true;
    bool drawChecked = false;
    ViewCursor viewCursor = ViewCursor::Cross;
    bool pickersVisible = false;

    friend bool operator==(const CommandState&, const CommandState&) = default;
};

struct CommandInputs {
    bool imageShown = false;
    int32_t imageAreaHeight = 0;
    int undoCount = 0;
    bool hasSelection = false;
    uint8_t tool = kSelectTool;  // the effective tool
};

CommandState ComputeCommandState(const CommandInputs& inputs);
