// A native Wayland test client: a window with the given title that shows
// MakePatternPicture of its size, so every pixel of it is known. Prints "ready" once its
// first frame is drawn; a test then waits for the compositor to show it.
//
//   pmds-wayland-pattern-window TITLE WIDTH HEIGHT
#include "TestPictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>
#include <cstdlib>

namespace {

class PatternWindow : public QRasterWindow {
public:
    PatternWindow(int width, int height)
        : pattern_(MakePatternPicture(width, height)),
          image_(reinterpret_cast<const uchar*>(pattern_.Bits()), width, height,
                 QImage::Format_RGB32) {
        resize(width, height);
        setMinimumSize(size());
        setMaximumSize(size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
        if (drawn_) return;
        drawn_ = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }

private:
    Bitmap32 pattern_;
    QImage image_;
    bool drawn_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TITLE WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication application(argc, argv);
    PatternWindow window(std::atoi(argv[2]), std::atoi(argv[3]));
    window.setTitle(QString::fromUtf8(argv[1]));
    window.show();
    return application.exec();
}
