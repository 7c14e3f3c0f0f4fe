#pragma once

#include "ChildProcess.h"
#include "core/Rect.h"

#include <string>

// The test client pmds-pattern-window on a display: a window at a known place showing
// MakePatternPicture of its size. Started ready (painted) and ended with the object.
class PatternClient {
public:
    PatternClient(const std::string& display, const Rect& rect, bool exitOnFocus = false);

    unsigned long Window() const { return window_; }
    ChildProcess& Process() { return process_; }

private:
    std::string outputPath_;
    ChildProcess process_;
    unsigned long window_ = 0;
};
