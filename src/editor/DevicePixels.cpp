#include "editor/DevicePixels.h"

#include <algorithm>
#include <cmath>

namespace {

// Far more than the rounding error of a logical position (a few units in the last
// place of a double), far less than any real distance between device pixels.
constexpr double kTolerance = 1.0 / 4096;

int32_t FirstWholePixel(double devicePosition) {
    return static_cast<int32_t>(std::ceil(devicePosition - kTolerance));
}

int32_t EndOfWholePixels(double devicePosition) {
    return static_cast<int32_t>(std::floor(devicePosition + kTolerance));
}

}  // namespace

DeviceSpan DeviceSpanOf(int32_t logicalOffset, int32_t logicalExtent, double ratio) {
    const int32_t origin = FirstWholePixel(logicalOffset * ratio);
    const int32_t end =
        EndOfWholePixels(static_cast<double>(int64_t{logicalOffset} + logicalExtent) * ratio);
    return {origin, std::max(end - origin, 0)};
}

int32_t DevicePixelAt(double logicalPosition, double ratio) {
    return static_cast<int32_t>(std::floor(logicalPosition * ratio + kTolerance));
}
