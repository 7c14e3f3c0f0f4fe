#pragma once

#include <cstdint>

// Where a widget's device pixels lie when the screen has more device pixels than the
// toolkit has logical ones (a device pixel ratio above 1, say 1.5 or 2). The toolkit
// places widgets and reports the pointer in logical units; the view paints and maps in
// device pixels, so that every device pixel can show and pick a picture pixel of its own.
// All positions are in the coordinates of the widget's top-level window, whose origin
// lies on a device pixel.

// The device pixels a widget may paint along one axis: those it covers whole, as the
// toolkit clips the widget's paint. At a fractional ratio an edge of the widget can fall
// inside a device pixel; that pixel is left to the widget around it.
struct DeviceSpan {
    int32_t Origin = 0;
    int32_t Extent = 0;
};
DeviceSpan DeviceSpanOf(int32_t logicalOffset, int32_t logicalExtent, double ratio);

// The device pixel under a logical position that the toolkit worked out from a device
// pixel: that very pixel, although the toolkit's division and our multiplication may
// land a hair below it. A position between device pixels gives the one it lies in.
// (Qt's xcb back end reports the pointer in whole logical pixels, so at a ratio of 2 the
// pointer reaches every other device pixel; those it reaches map exactly.)
int32_t DevicePixelAt(double logicalPosition, double ratio);
