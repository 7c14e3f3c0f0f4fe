#pragma once

#include "core/Rect.h"
#include "platform/PointerGrab.h"

// The point moved onto the nearest pixel of the desktop rectangle.
Point ClampToDesktop(Point p, const Rect& desktop);

// The hook procedure of a pick: takes one pointer event of the grab, clamps its point
// to the desktop and hands it to the main window's MouseHandler. Returns the
// handler's answer: true when the event is swallowed. The grab swallows every event
// whatever the answer; the answer only says what the picker makes of it.
bool MouseHookProc(PickEvent event, Point point, const Rect& desktop);
