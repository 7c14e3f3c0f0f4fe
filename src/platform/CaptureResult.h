#pragma once

#include "core/Bitmap32.h"

#include <functional>
#include <string>

// How a capture request ended.
struct CaptureResult {
    enum class Outcome {
        Captured,    // `picture` holds the shot; it can be empty, for a window of no size
        WindowGone,  // the window went before it could be captured: nothing to show
        Failed,      // `failure` says why, in words for the user
    };

    Outcome outcome = Outcome::Failed;
    Bitmap32 picture;
    std::string failure;

    static CaptureResult Shot(Bitmap32 picture) {
        return {Outcome::Captured, std::move(picture), {}};
    }
    static CaptureResult Gone() { return {Outcome::WindowGone, {}, {}}; }
    static CaptureResult Failure(std::string why) { return {Outcome::Failed, {}, std::move(why)}; }
};

// Receives the result of a capture request, on the GUI thread, once: at once or later.
using CaptureDone = std::function<void(CaptureResult)>;
