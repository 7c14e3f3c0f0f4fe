#pragma once

#include "editor/Bitmap32.h"

#include <QWidget>

// The picture view: shows the current picture scaled to fit on a white ground.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    Bitmap32& Bitmap() { return picture_; }
    const Bitmap32& Bitmap() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bitmap32 picture_;
};
