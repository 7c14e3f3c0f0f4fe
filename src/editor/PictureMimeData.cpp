/*
 * Offers one held image to the clipboard as PNG or BMP bytes. Requests arrive through
 * retrieveData, which encodes a format when it is first wanted and answers later requests from the
 * kept bytes.
 */
#include "editor/PictureMimeData.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");
const QString kImage = QStringLiteral("application/x-qt-image");

}  // namespace

PictureMimeData::PictureMimeData(QImage picture) : picture_(std::move(picture)) {}

QStringList PictureMimeData::formats() const { return {kPng, kBmp}; }

bool PictureMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kPng || mimeType == kBmp;
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    // Answered although formats() does not list it: QMimeData::imageData() asks for a picture
    // under this type.
    if (mimeType == kImage) return picture_;
    if (mimeType == kPng) {
        // An encoding that yields no bytes is tried again at the next request.
        if (png_.isEmpty()) png_ = Encoded("PNG");
        return png_;
    }
    if (mimeType == kBmp) {
        if (bmp_.isEmpty()) bmp_ = Encoded("BMP");
        return bmp_;
    }
    return {};
}

QByteArray PictureMimeData::Encoded(const char* format) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture_);
    return bytes;
}
