#pragma once

#include "core/Bitmap32.h"

#include <cstdint>

// Deterministic pictures for tests and benchmarks.

// What a desktop looks like: a photo-like wallpaper with fine grain, flat panels and title
// bars, windows with lines of anti-aliased text in one small font on light ground, and a
// photo-like region of smooth gradients with strong noise. Its PNG is about as large as
// that of a real 3840 x 2160 desktop (about 3 MB).
Bitmap32 MakeScreenshotLikePicture(int width, int height, uint32_t seed = 1);

// Every pixel different from its neighbours: red, green and blue follow x, y and x ^ y,
// so a swapped channel, a flipped row or a shifted column shows.
Bitmap32 MakePatternPicture(int width, int height);

// Random red, green, blue and alpha bytes: incompressible, so its PNG spans many IDAT
// chunks, and its alpha bytes are anything but 255.
Bitmap32 MakeNoisePicture(int width, int height, uint32_t seed = 1);
