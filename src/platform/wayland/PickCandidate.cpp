/*
 * Finds the front-most window under a point by walking the list from its front.
 */
#include "platform/wayland/PickCandidate.h"

const PickCandidate* CandidateAt(const std::vector<PickCandidate>& frontFirst, Point point) {
    for (const PickCandidate& candidate : frontFirst) {
        const Rect& r = candidate.frame;
        // Right and bottom edges lie outside: a frame from 0 to 100 holds 99 but not 100, so
        // windows side by side share no pixel.
        if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom)
            return &candidate;
    }
    return nullptr;
}
