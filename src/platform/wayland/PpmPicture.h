#pragma once

#include "core/Bitmap32.h"

#include <optional>
#include <string_view>

// The picture of a binary PPM file (P6, 8 bits a channel), opaque; nothing when the bytes
// are not one, are cut short or carry a deeper channel.
std::optional<Bitmap32> DecodePpm(std::string_view file);
