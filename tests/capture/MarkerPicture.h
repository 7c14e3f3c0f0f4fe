#pragma once

#include "core/Bitmap32.h"

// A picture no capture makes, to tell whether one has happened.
inline Bitmap32 MarkerPicture() {
    Bitmap32 marker(3, 2);
    marker.Fill(MakeColor32(1, 2, 3));
    return marker;
}
