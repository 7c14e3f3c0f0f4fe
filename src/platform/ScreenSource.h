#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <chrono>

// The pixels on the screen, as the display shows them.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    // Copies the area, in root coordinates, into the picture, which already has the
    // area's size and whose pixels may hold anything: every one is written. Parts of the
    // area that lie outside the screen come out black; every pixel is opaque.
    virtual void Grab(const Rect& area, Bitmap32& picture) = 0;

    // Makes the display carry out everything the program has asked of it so far (a
    // window hidden, another raised), then blocks the calling thread for the given time
    // so that the other programs can repaint what came to light.
    virtual void Settle(std::chrono::milliseconds time) = 0;
};
