#pragma once

#include <algorithm>
#include <cstdint>

// The steps j in [Begin, End) of 0 ... length - 1 for which start + j * step lies in
// 0 ... limit - 1; step is -1, 0 or +1. Lets a walk along a line of any length visit only
// the part that lies inside a picture.
struct StepSpan {
    int64_t Begin = 0;
    int64_t End = 0;
};

constexpr StepSpan VisibleSteps(int64_t start, int step, int64_t length, int64_t limit) {
    int64_t begin = 0;
    int64_t end = length;
    if (step > 0) {
        begin = -start;
        end = limit - start;
    } else if (step < 0) {
        begin = start - (limit - 1);
        end = start + 1;
    } else if (start < 0 || start >= limit) {
        end = 0;
    }
    begin = std::max<int64_t>(begin, 0);
    end = std::min(end, length);
    return {begin, std::max(begin, end)};
}

constexpr StepSpan Intersection(StepSpan a, StepSpan b) {
    const int64_t begin = std::max(a.Begin, b.Begin);
    return {begin, std::max(begin, std::min(a.End, b.End))};
}
