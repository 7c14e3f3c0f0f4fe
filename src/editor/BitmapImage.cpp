/*
 * Hands a bitmap's pixels to QImage by pointer, either borrowed from the caller or owned by a heap
 * bitmap that the image's cleanup function deletes.
 */
#include "editor/BitmapImage.h"

#include <utility>

namespace {

qsizetype BytesPerLine(const Bitmap32& bitmap) {
    return static_cast<qsizetype>(bitmap.Width()) * qsizetype{sizeof(Color32)};
}

}  // namespace

QImage WrapAsImage(const Bitmap32& bitmap) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  BytesPerLine(bitmap), QImage::Format_RGB32);
}

QImage ToImage(Bitmap32&& bitmap) {
    if (bitmap.Empty()) return QImage();
    // The pointers below must come from this heap object, since the argument has been moved from.
    auto* owned = new Bitmap32(std::move(bitmap));
    return QImage(
        reinterpret_cast<uchar*>(owned->Bits()), owned->Width(), owned->Height(),
        BytesPerLine(*owned), QImage::Format_RGB32,
        [](void* info) { delete static_cast<Bitmap32*>(info); }, owned);
}
