#include "platform/wayland/KWinRawPicture.h"

#include <QImage>
#include <cstring>
#include <stdexcept>

namespace {

// The formats whose pixels are already 0xAARRGGBB words: copied as they are.
bool HoldsPictureWords(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

void CopyRows(const QImage& image, Bitmap32& picture) {
    const size_t rowBytes = size_t(picture.Width()) * sizeof(Color32);
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(picture.Row(y), image.constScanLine(y), rowBytes);
}

}  // namespace

Bitmap32 PictureFromKWinPixels(const KWinPixelLayout& layout, std::span<const uint8_t> bytes) {
    // Checked before the cast: a number beyond the enumeration is no value of it.
    if (layout.format == QImage::Format_Invalid || layout.format >= QImage::NImageFormats)
        throw std::runtime_error("KWin sent the screen shot in an unknown pixel format");
    const auto format = static_cast<QImage::Format>(layout.format);
    const QImage probe(1, 1, format);
    const size_t minimumStride = (size_t{layout.width} * probe.depth() + 7) / 8;
    if (layout.stride < minimumStride || bytes.size() < layout.ByteCount())
        throw std::runtime_error("KWin sent fewer bytes than the screen shot needs");
    Bitmap32 picture(layout.width, layout.height);
    if (picture.Empty()) return picture;
    const QImage image(bytes.data(), int(layout.width), int(layout.height),
                       qsizetype(layout.stride), format);
    CopyRows(HoldsPictureWords(format) ? image : image.convertToFormat(QImage::Format_RGB32),
             picture);
    picture.MakeOpaque();
    return picture;
}
