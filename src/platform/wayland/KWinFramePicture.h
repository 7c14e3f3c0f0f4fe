#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

// The part of a window frame that the monitors cover, in desktop coordinates.
Rect ShownPart(const Rect& frame, const Rect& desktop);

// The picture of a whole window frame from the picture of its shown part: what lies
// outside the monitors is black, as in a shot of the screen.
Bitmap32 FramePicture(const Rect& frame, const Rect& shown, const Bitmap32& shownPicture);
