#pragma once

#include "core/Bitmap32.h"

// Where a captured picture goes.
class PictureDestination {
public:
    virtual ~PictureDestination() = default;
    // Before a picture is taken: the picture shown so far can be kept for undo.
    virtual void BeforeCapture() = 0;
    // Takes the captured picture in, in place of the one shown so far.
    virtual void TakePicture(Bitmap32 picture) = 0;
};
