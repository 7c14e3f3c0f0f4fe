#pragma once

#include <cstdint>

// The colours test-client paints (0xRRGGBB, the pixel values of a 24-bit TrueColor
// display): the four quadrants of its window, and its child window if it has one.
constexpr uint32_t kTestClientTopLeft = 0xFF0000;
constexpr uint32_t kTestClientTopRight = 0x00FF00;
constexpr uint32_t kTestClientBottomLeft = 0x0000FF;
constexpr uint32_t kTestClientBottomRight = 0xFFFFFF;
constexpr uint32_t kTestClientChild = 0xFFFF00;
