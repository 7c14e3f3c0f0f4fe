#include "editor/EditorState.h"

#include <gtest/gtest.h>

TEST(EditorState, ShiftFlipsTheToolOutsideADragAndNotDuringOne) {
    EditorState s;
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool);
    EXPECT_EQ(s.EffectiveTool(true), kDrawTool);
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool) << "releasing Shift returns the chosen tool";

    s.EffectiveTool(true);  // a press with Shift held starts a drag of the draw tool
    s.Drawing = true;
    EXPECT_EQ(s.EffectiveTool(false), kDrawTool) << "the drag keeps the tool of its press";
    s.Drawing = false;
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool);

    s.ChosenTool = kDrawTool;
    EXPECT_EQ(s.EffectiveTool(true), kSelectTool);
    s.Selecting = true;
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool);
}

TEST(EditorState, ToggleAlternates) {
    EditorState s;
    s.ToggleTool();
    EXPECT_EQ(s.ChosenTool, kDrawTool);
    s.ToggleTool();
    EXPECT_EQ(s.ChosenTool, kSelectTool);
}

TEST(EditorState, SelectionHasAreaOnlyWithWidthAndHeightInEitherOrder) {
    struct Row {
        Rect rect;
        bool hasSelection;
        Rect normalised;
    };
    const Row rows[] = {
        {{0, 0, 0, 0}, false, {0, 0, 0, 0}},
        {{129, 6, 389, 201}, true, {129, 6, 389, 201}},
        {{389, 201, 129, 6}, true, {129, 6, 389, 201}},
        {{10, -33, 300, -33}, false, {10, -33, 300, -33}},  // horizontal-only drag
        {{5, 5, 6, 6}, true, {5, 5, 6, 6}},                 // one pixel
        {{-5, 9, -9, 2}, true, {-9, 2, -5, 9}},
    };
    for (const Row& row : rows) {
        EditorState s;
        s.SelectionRect = row.rect;
        EXPECT_EQ(s.HasSelection(), row.hasSelection);
        s.NormaliseSelection();
        EXPECT_EQ(s.SelectionRect, row.normalised);
        EXPECT_EQ(s.HasSelection(), row.hasSelection);
    }
}

TEST(CommandState, FollowsRollStateSelectionUndoAndTool) {
    struct Row {
        const char* name;
        CommandInputs in;
        CommandState expected;
    };
    // rollEnabled, editingEnabled, cropEnabled, undoEnabled, selectChecked, drawChecked,
    // viewCursor, pickersVisible
    const Row rows[] = {
        {"at start",
         {false, 0, 0, false, kSelectTool},
         {false, false, false, false, true, false, ViewCursor::Cross, false}},
        {"first shot shown",
         {true, 1, 0, false, kSelectTool},
         {true, true, false, false, true, false, ViewCursor::Cross, false}},
        {"selection enables crop",
         {true, 1, 0, true, kSelectTool},
         {true, true, true, false, true, false, ViewCursor::Cross, false}},
        {"history enables undo",
         {true, 1, 2, false, kSelectTool},
         {true, true, false, true, true, false, ViewCursor::Cross, false}},
        {"draw tool shows pickers and arrow",
         {true, 1, 0, false, kDrawTool},
         {true, true, false, false, false, true, ViewCursor::Arrow, true}},
        {"rolled up after shown disables editing",
         {false, 300, 3, true, kSelectTool},
         {true, false, false, false, true, false, ViewCursor::Cross, false}},
        {"rolled up, draw tool still checked",
         {false, 300, 0, false, kDrawTool},
         {true, false, false, false, false, true, ViewCursor::Arrow, true}},
    };
    for (const Row& row : rows) EXPECT_EQ(ComputeCommandState(row.in), row.expected) << row.name;
}
