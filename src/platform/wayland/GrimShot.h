#pragma once

#include "core/Rect.h"
#include "platform/CaptureResult.h"

#include <optional>

// A shot by grim, which reads the screen through the compositor's screencopy: of every
// output in one picture of their bounding rectangle, or of a region in layout
// coordinates. Read as PPM from grim's standard output; a failure says why.
CaptureResult GrimShot(const std::optional<Rect>& region = std::nullopt);
