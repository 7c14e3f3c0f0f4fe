#pragma once

#include <Qt>

// The keys and mouse buttons held during a mouse event, as the view and the pickers
// hand them to their handlers.
struct ShiftState {
    Qt::KeyboardModifiers Keys;
    Qt::MouseButtons Buttons;
};
