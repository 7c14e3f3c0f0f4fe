#pragma once

#include <QImage>
#include <QMimeData>

// The copied picture as the clipboard offers it to other programs: PNG and BMP, each
// encoded once, when first asked for. Qt's own image data would offer every format its
// image writers know (JPEG, PPM, XBM, XPM ...), each encoded afresh for every reader, so
// that a clipboard manager fetching all of them at the program's exit would wait minutes
// on a 4K picture. The program itself still reads the picture back as an image.
class PictureMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit PictureMimeData(QImage picture);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray Encoded(const char* format) const;

    QImage picture_;
    mutable QByteArray png_;
    mutable QByteArray bmp_;
};
