/*
 * Cuts a rectangle out of a picture by filling the result with black and copying in the rows where
 * the two overlap.
 */
#include "editor/CropAndCopy.h"

#include <algorithm>
#include <cstdint>

Bitmap32 ExtractRegion(const Bitmap32& picture, const Rect& region) {
    const Rect r = Normalised(region);
    Bitmap32 out(r.Width(), r.Height());
    out.Fill(MakeColor32(0, 0, 0));
    const int64_t left = std::max<int64_t>(r.Left, 0);
    const int64_t top = std::max<int64_t>(r.Top, 0);
    const int64_t right = std::min<int64_t>(r.Right, picture.Width());
    const int64_t bottom = std::min<int64_t>(r.Bottom, picture.Height());
    for (int64_t y = top; y < bottom; ++y) {
        const Color32* in = picture.Row(static_cast<int>(y));
        // With r.Left = -3, left is 0 and the row lands at output column 3. Without overlap right
        // can be below left; the max then makes the copy empty.
        std::copy(in + left, in + std::max(left, right),
                  out.Row(static_cast<int>(y - r.Top)) + (left - r.Left));
    }
    return out;
}

Bitmap32 PictureToCopy(const Bitmap32& picture, const Rect& selection) {
    return HasArea(selection) ? ExtractRegion(picture, selection) : picture;
}
