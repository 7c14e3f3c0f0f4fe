#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

// The pixel work of the crop and copy commands.

// The part of the picture under `region` (normalised first) as a new picture of the
// region's size. Pixels of the region that lie outside the picture are opaque black. A
// region too large to hold raises PictureTooLarge.
Bitmap32 ExtractRegion(const Bitmap32& picture, const Rect& region);

// What copy puts on the clipboard: the selected part when the selection has an area,
// otherwise the whole picture.
Bitmap32 PictureToCopy(const Bitmap32& picture, const Rect& selection);
