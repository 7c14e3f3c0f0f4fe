#pragma once

#include "core/Rect.h"
#include "platform/WindowTarget.h"

#include <string>
#include <vector>

// A window that a pick over the overlay can choose: its title, its frame (title bar and
// borders included) in desktop coordinates, and the target the back end captures it by.
struct PickCandidate {
    std::string title;
    Rect frame;
    WindowTarget target;
};

// The window under the point in a list ordered front-most first: the first whose frame
// holds the point; null over the bare desktop.
const PickCandidate* CandidateAt(const std::vector<PickCandidate>& frontFirst, Point point);
