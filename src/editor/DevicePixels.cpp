#include "editor/DevicePixels.h"

#include <cmath>

namespace {

// Far more than the rounding error of a logical position (a few units in the last
// place of a double), far less than any real distance between device pixels.
constexpr double kTolerance = 1.0 / 4096;

int32_t FirstDevicePixel(double devicePosition) {
    return static_cast<int32_t>(std::floor(devicePosition + kTolerance));
}

int32_t DevicePixelEnd(double devicePosition) {
    return static_cast<int32_t>(std::ceil(devicePosition - kTolerance));
}

}  // namespace

DeviceSpan DeviceSpanOf(int32_t logicalOffset, int32_t logicalExtent, double ratio) {
    if (logicalExtent <= 0) return {FirstDevicePixel(logicalOffset * ratio), 0};
    const int32_t origin = FirstDevicePixel(logicalOffset * ratio);
    const int32_t end = DevicePixelEnd((double{logicalOffset} + logicalExtent) * ratio);
    return {origin, end - origin};
}

int32_t DevicePixelAt(double logicalPosition, double ratio) {
    return FirstDevicePixel(logicalPosition * ratio);
}
