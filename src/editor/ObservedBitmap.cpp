/*
 * Assignment and resizing let Bitmap32 finish first and call the callback afterwards, so the owner
 * already sees the new picture.
 */
#include "editor/ObservedBitmap.h"

ObservedBitmap& ObservedBitmap::operator=(const Bitmap32& picture) {
    Bitmap32::operator=(picture);
    Changed();
    return *this;
}

ObservedBitmap& ObservedBitmap::operator=(Bitmap32&& picture) {
    Bitmap32::operator=(std::move(picture));
    Changed();
    return *this;
}

void ObservedBitmap::SetSize(int64_t width, int64_t height) {
    Bitmap32::SetSize(width, height);
    Changed();
}
