#pragma once

#include <chrono>

// Makes the display carry out what the program has asked of its windows so far (hidden,
// raised), then blocks for the given time so that the other programs can repaint what
// came to light: the Settle of every Wayland back end.
void SettleOwnWindows(std::chrono::milliseconds time);
