#pragma once

#include "core/Rect.h"
#include "platform/PickSession.h"
#include "platform/PointerGrab.h"
#include "platform/WindowSystem.h"

// The point moved onto the nearest pixel of the desktop rectangle.
Point ClampToDesktop(Point p, const Rect& desktop);

// A pick driven by the events of a pointer grab: the pointer's motion names the
// window under it, the release of the left button picks that window, the release of
// the right one cancels; every other button is swallowed. Points are clamped to the
// desktop first. Once picked or cancelled, it reports nothing more.
class PointerPick {
public:
    PointerPick(const WindowSystem& windows, PickListener& listener);

    // Takes one pointer event of the grab (the hook procedure of the pick). Returns
    // true when the event is swallowed; the grab swallows every event whatever the
    // answer, the answer only says what the pick makes of it.
    bool Handle(PickEvent event, Point point);  // MouseHookProc, PickMouseEvent
    bool Ended() const { return ended_; }

private:
    // The top-level window under the point; the root window over the bare desktop.
    WindowHandle TopLevelWindowAt(Point p) const;

    const WindowSystem& windows_;
    PickListener& listener_;
    bool ended_ = false;
};
