#pragma once

#include <cstdint>
#include <optional>

// The geometry of the main window's two heights, worked out without a window: what
// showing the picture area and rolling it up do to the window's size limits, its
// place and its size. All values are pixels.
//
// The window's height is its client height plus its frame height (everything of the
// window above and below the client area); the client area begins below the menu.

// The vertical tool bar, whose buttons the shown window always shows in full.
struct ToolBarExtent {
    int32_t top = 0;               // the tool bar's top in the client area
    int32_t lastButtonBottom = 0;  // its last button's top plus height, within the bar
    int32_t buttonLeft = 0;        // the buttons' left margin
    int32_t border = 0;            // the bar's width minus its client width
};

// Where the window goes the first time it shows a picture. Left and top are those
// of the whole window on the desktop.
struct FirstPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    friend bool operator==(const FirstPlacement&, const FirstPlacement&) = default;
};

// The window as it is when the picture area is to be shown or rolled up.
struct RollInputs {
    bool show = false;   // the state asked for: shown, or rolled up
    bool force = false;  // act even when the window is in that state already
    bool shownNow = false;
    int32_t imageAreaHeight = 0;  // 0: never placed for a picture
    bool maximised = false;
    int32_t clientHeight = 0;
    int32_t frameHeight = 0;
    int32_t rollBarBottom = 0;
    ToolBarExtent toolBar;
    int32_t screenLeft = 0;  // the primary screen's top-left corner on the desktop
    int32_t screenTop = 0;
    int32_t workAreaWidth = 0;  // of the primary screen
    int32_t workAreaHeight = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
};

// What the window is to do, in this order: set its minimum and maximum height, then
// its client height; hide and show itself again or take its first place; and keep
// the new height below the roll bar.
struct RollChange {
    int32_t minimumHeight = 0;
    int32_t maximumHeight = 0;  // 0: no limit
    int32_t clientHeight = 0;
    bool hideAndShow = false;
    std::optional<FirstPlacement> placement;
    int32_t imageAreaHeight = 0;
    friend bool operator==(const RollChange&, const RollChange&) = default;
};

// Nothing when the window is in the state asked for already and force is not set.
//
// Shown, the window can be made no shorter than the height that shows the whole
// vertical tool bar, and has no maximum; it gets back the height it had when it was
// rolled up. The first time, it is placed 10 % in from the left and top of the
// primary screen, 80 % of the work area wide, and tall enough for the picture at that width
// below the roll bar, but no taller than 80 % of the work area. A maximised window
// is hidden and shown again instead, so that it fills the screen under its new
// limits; it is never placed.
//
// Rolled up, the window's height is fixed to what shows the menu, the capture
// buttons and the roll bar; it remembers the height below the roll bar.
std::optional<RollChange> PlanSetImageShown(const RollInputs& inputs);

// The first place of a window for a picture, measured from the primary screen's
// corner; see PlanSetImageShown.
FirstPlacement PlaceFirstTime(int32_t workAreaWidth, int32_t workAreaHeight, int32_t pictureWidth,
                              int32_t pictureHeight, int32_t rollBarBottom);
