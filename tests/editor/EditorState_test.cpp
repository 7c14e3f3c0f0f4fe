/*
 * Pins down how the editor picks its active tool, judges a selection and enables its commands.
 * EditorState holds the chosen tool, two drag flags and the selection, so the order of calls
 * matters: the tool given by the last question before a drag flag is set is the one kept through
 * that drag. ComputeCommandState instead works from a plain set of inputs, so its cases stand in a
 * table and pass no state from row to row.
 */
#include "editor/EditorState.h"

#include <gtest/gtest.h>

TEST(EditorState, ShiftFlipsTheToolOutsideADragAndNotDuringOne) {
    EditorState s;
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool);
    EXPECT_EQ(s.EffectiveTool(true), kDrawTool);
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool) << "releasing Shift returns the chosen tool";

    // EffectiveTool also remembers its answer while no drag runs, so this call is needed although
    // its result is dropped. Without it the last answer would be the select tool from the check
    // above, and the drag would keep that instead.
    s.EffectiveTool(true);  // a press with Shift held starts a drag of the draw tool
    s.Drawing = true;
    EXPECT_EQ(s.EffectiveTool(false), kDrawTool) << "the drag keeps the tool of its press";
    s.Drawing = false;
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool);

    s.ChosenTool = kDrawTool;
    // The flip works both ways: with the draw tool chosen, Shift gives the select tool, and this
    // answer is the one the next drag keeps.
    EXPECT_EQ(s.EffectiveTool(true), kSelectTool);
    s.Selecting = true;
    // With Shift up and no drag the answer would be kDrawTool, so kSelectTool here shows that
    // Selecting latches the tool just as Drawing does.
    EXPECT_EQ(s.EffectiveTool(false), kSelectTool);
}

TEST(EditorState, ToggleAlternates) {
    EditorState s;
    // A new state starts with the select tool, so the first toggle must give the draw tool and the
    // second must come back.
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
    // The numbers are left, top, right and bottom. The third row swaps both pairs of the second,
    // 389 with 129 and 201 with 6, and still spans 260 by 195. The horizontal drag is 290 wide but
    // 0 high, so it is no selection.
    const Row rows[] = {
        {.rect = {0, 0, 0, 0}, .hasSelection = false, .normalised = {0, 0, 0, 0}},
        {.rect = {129, 6, 389, 201}, .hasSelection = true, .normalised = {129, 6, 389, 201}},
        {.rect = {389, 201, 129, 6}, .hasSelection = true, .normalised = {129, 6, 389, 201}},
        // A horizontal-only drag.
        {.rect = {10, -33, 300, -33}, .hasSelection = false, .normalised = {10, -33, 300, -33}},
        // One pixel.
        {.rect = {5, 5, 6, 6}, .hasSelection = true, .normalised = {5, 5, 6, 6}},
        {.rect = {-5, 9, -9, 2}, .hasSelection = true, .normalised = {-9, 2, -5, 9}},
    };
    for (const Row& row : rows) {
        EditorState s;
        s.SelectionRect = row.rect;
        EXPECT_EQ(s.HasSelection(), row.hasSelection);
        s.NormaliseSelection();
        EXPECT_EQ(s.SelectionRect, row.normalised);
        // Ordering the corners must not change whether there is an area, so the same expected flag
        // is checked again.
        EXPECT_EQ(s.HasSelection(), row.hasSelection);
    }
}

TEST(CommandState, FollowsRollStateSelectionUndoAndTool) {
    struct Row {
        const char* name;
        CommandInputs in;
        CommandState expected;
    };
    // In these rows rollEnabled goes with an imageAreaHeight above 0, while editing, crop and undo
    // also need imageShown. The rolled-up row therefore has three undo entries and a selection,
    // yet neither undo nor crop. The checked tool, the cursor and the pickers follow the tool
    // alone, even with no image shown.
    const Row rows[] = {
        {.name = "at start",
         .in = {.imageShown = false,
                .imageAreaHeight = 0,
                .undoCount = 0,
                .hasSelection = false,
                .tool = kSelectTool},
         .expected = {.rollEnabled = false,
                      .editingEnabled = false,
                      .cropEnabled = false,
                      .undoEnabled = false,
                      .selectChecked = true,
                      .drawChecked = false,
                      .viewCursor = ViewCursor::Cross,
                      .pickersVisible = false}},
        {.name = "first shot shown",
         .in = {.imageShown = true,
                .imageAreaHeight = 1,
                .undoCount = 0,
                .hasSelection = false,
                .tool = kSelectTool},
         .expected = {.rollEnabled = true,
                      .editingEnabled = true,
                      .cropEnabled = false,
                      .undoEnabled = false,
                      .selectChecked = true,
                      .drawChecked = false,
                      .viewCursor = ViewCursor::Cross,
                      .pickersVisible = false}},
        {.name = "selection enables crop",
         .in = {.imageShown = true,
                .imageAreaHeight = 1,
                .undoCount = 0,
                .hasSelection = true,
                .tool = kSelectTool},
         .expected = {.rollEnabled = true,
                      .editingEnabled = true,
                      .cropEnabled = true,
                      .undoEnabled = false,
                      .selectChecked = true,
                      .drawChecked = false,
                      .viewCursor = ViewCursor::Cross,
                      .pickersVisible = false}},
        {.name = "history enables undo",
         .in = {.imageShown = true,
                .imageAreaHeight = 1,
                .undoCount = 2,
                .hasSelection = false,
                .tool = kSelectTool},
         .expected = {.rollEnabled = true,
                      .editingEnabled = true,
                      .cropEnabled = false,
                      .undoEnabled = true,
                      .selectChecked = true,
                      .drawChecked = false,
                      .viewCursor = ViewCursor::Cross,
                      .pickersVisible = false}},
        {.name = "draw tool shows pickers and arrow",
         .in = {.imageShown = true,
                .imageAreaHeight = 1,
                .undoCount = 0,
                .hasSelection = false,
                .tool = kDrawTool},
         .expected = {.rollEnabled = true,
                      .editingEnabled = true,
                      .cropEnabled = false,
                      .undoEnabled = false,
                      .selectChecked = false,
                      .drawChecked = true,
                      .viewCursor = ViewCursor::Arrow,
                      .pickersVisible = true}},
        {.name = "rolled up after shown disables editing",
         .in = {.imageShown = false,
                .imageAreaHeight = 300,
                .undoCount = 3,
                .hasSelection = true,
                .tool = kSelectTool},
         .expected = {.rollEnabled = true,
                      .editingEnabled = false,
                      .cropEnabled = false,
                      .undoEnabled = false,
                      .selectChecked = true,
                      .drawChecked = false,
                      .viewCursor = ViewCursor::Cross,
                      .pickersVisible = false}},
        {.name = "rolled up, draw tool still checked",
         .in = {.imageShown = false,
                .imageAreaHeight = 300,
                .undoCount = 0,
                .hasSelection = false,
                .tool = kDrawTool},
         .expected = {.rollEnabled = true,
                      .editingEnabled = false,
                      .cropEnabled = false,
                      .undoEnabled = false,
                      .selectChecked = false,
                      .drawChecked = true,
                      .viewCursor = ViewCursor::Arrow,
                      .pickersVisible = true}},
    };
    for (const Row& row : rows) EXPECT_EQ(ComputeCommandState(row.in), row.expected) << row.name;
}
