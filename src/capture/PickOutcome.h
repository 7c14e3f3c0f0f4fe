#pragma once

#include "platform/WindowTarget.h"

#include <string>

// How a pick ended: with the window the user chose, cancelled (no window, no failure),
// or failed, with the reason in words for the user.
struct PickOutcome {
    WindowTarget window;
    std::string failure;

    bool Cancelled() const { return window.Empty() && failure.empty(); }
};
