/*
 * Cuts a window frame to the desktop, and puts the picture of that part back at its place in a
 * picture of the frame's size.
 */
#include "platform/wayland/KWinFramePicture.h"

#include <algorithm>
#include <cstring>

Rect ShownPart(const Rect& frame, const Rect& desktop) {
    const Rect part{std::max(frame.Left, desktop.Left), std::max(frame.Top, desktop.Top),
                    std::min(frame.Right, desktop.Right), std::min(frame.Bottom, desktop.Bottom)};
    // Without an overlap the result is an empty rectangle at the frame's corner, so the offsets in
    // FramePicture become 0.
    if (part.Left >= part.Right || part.Top >= part.Bottom)
        return {frame.Left, frame.Top, frame.Left, frame.Top};
    return part;
}

Bitmap32 FramePicture(const Rect& frame, const Rect& shown, const Bitmap32& shownPicture) {
    Bitmap32 picture(frame.Width(), frame.Height());
    picture.Fill(MakeColor32(0, 0, 0));
    // A frame from -100 to 700 on a desktop that starts at 0 is shown from 0: left is 100, and at
    // most 700 of the 800 columns are copied.
    const int left = shown.Left - frame.Left, top = shown.Top - frame.Top;
    const int width = std::min<int64_t>(shownPicture.Width(), picture.Width() - left);
    const int height = std::min<int64_t>(shownPicture.Height(), picture.Height() - top);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.Row(top + y) + left, shownPicture.Row(y),
                    size_t(std::max(width, 0)) * sizeof(Color32));
    return picture;
}
