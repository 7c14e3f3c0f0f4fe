#pragma once

// The main window with a picture in its view, for the tests of the view, its tools and
// the commands on the picture. Mouse events are synthesised on the real view widget.

#include "editor/BitmapImage.h"
#include "editor/DevicePixels.h"
#include "editor/ViewPainter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "MainWindowUnderTest.h"

// The size the view has when the window stands at its designed size.
inline constexpr QSize kDesignViewSize(770, 706);

inline Bitmap32 BitmapOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap32 bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const Color32*>(rgb.constScanLine(y));
        std::copy(line, line + rgb.width(), bitmap.Row(y));
    }
    return bitmap;
}

inline Bitmap32 FilledPicture(int width, int height, Color32 color) {
    Bitmap32 picture(width, height);
    picture.Fill(color);
    return picture;
}

// What a view of the given size must show: the picture, the frame and the selection.
inline Bitmap32 ExpectedView(const Bitmap32& picture, const Rect& selection, QSize viewSize) {
    Bitmap32 view(viewSize.width(), viewSize.height());
    ViewPainter().Paint(picture, selection, view);
    return view;
}

// Equal sizes and pixels, or where they first differ.
inline testing::AssertionResult SamePixels(const Bitmap32& actual, const Bitmap32& expected) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return testing::AssertionFailure()
               << "size " << actual.Width() << " x " << actual.Height() << ", expected "
               << expected.Width() << " x " << expected.Height();
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.Pixel(x, y)
                       << ", expected " << expected.Pixel(x, y);
    return testing::AssertionSuccess();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        return false;
    }

private:
    int count_ = 0;
};

class PictureWindowTest : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        MakeWindow();
        ASSERT_TRUE(ShowActiveWindow());
    }

    ImageView* View() { return form->PictureView(); }
    const Bitmap32& Picture() { return form->Document().Picture(); }

    // Puts the picture into the view as a shot would, then sizes the window so that the
    // view has the given size.
    void ShowPicture(const Bitmap32& picture, QSize viewSize = kDesignViewSize) {
        PutPicture(picture);
        ASSERT_NO_FATAL_FAILURE(WaitForTheWindowManager());
        form->resize(form->size() + viewSize - View()->size());
        form->move(0, 0);  // the whole window on the screen
        ASSERT_NO_FATAL_FAILURE(WaitForTheWindowManager());
        ASSERT_EQ(View()->size(), viewSize);
    }

    // Waits until the X window has the size last asked for, so that no answer to an
    // earlier request can change it afterwards. The X window counts device pixels, which
    // Qt rounds its way at a fractional ratio.
    void WaitForTheWindowManager() {
        DesktopDriver driver(TestSession().Display());
        const QSize asked = form->size();
        const double ratio = form->devicePixelRatio();
        std::optional<Rect> client;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            client = driver.WindowGeometry(form->winId());
            return client && qRound(client->Width() / ratio) == asked.width() &&
                   qRound(client->Height() / ratio) == asked.height() && form->size() == asked;
        })) << "the window does not reach "
            << asked.width() << " x " << asked.height() << ": it has "
            << (client ? client->Width() : 0) << " x " << (client ? client->Height() : 0)
            << " device pixels";
    }

    // The device pixels under the view's logical ones, in the coordinates of its window.
    QRect ViewInWindow() {
        const QPoint offset = View()->mapTo(form.get(), QPoint(0, 0));
        const double ratio = View()->devicePixelRatio();
        const DeviceSpan x = DeviceSpanOf(offset.x(), View()->width(), ratio);
        const DeviceSpan y = DeviceSpanOf(offset.y(), View()->height(), ratio);
        return {x.Origin, y.Origin, x.Extent, y.Extent};
    }

    // The device pixels of the screen that the view covers, by the window's client area
    // as the X server has it.
    QRect ViewOnScreen() {
        const auto client = DesktopDriver(TestSession().Display()).WindowGeometry(form->winId());
        return client ? ViewInWindow().translated(client->Left, client->Top) : QRect();
    }

    // What the view must show now, in device pixels.
    Bitmap32 ExpectedView() {
        return ::ExpectedView(Picture(), form->Document().Selection(), ViewInWindow().size());
    }

    // What the view shows, painted through its own paint event.
    Bitmap32 Shown() { return BitmapOf(View()->grab().toImage()); }

    // Whether the screen shows the view as it must look, waiting for the paint to reach
    // the screen; the last screenshot stays at `path` for looking at.
    testing::AssertionResult ScreenShowsTheView(const std::string& path) {
        DesktopDriver driver(TestSession().Display());
        testing::AssertionResult shows = testing::AssertionFailure() << "no screenshot";
        const bool shown = QTest::qWaitFor(
            [&] {
                driver.SaveScreenshot(path);
                const QImage screen(QString::fromStdString(path));
                if (screen.isNull()) return false;
                shows = SamePixels(BitmapOf(screen.copy(ViewOnScreen())), ExpectedView());
                return bool(shows);
            },
            10000);
        return shown ? testing::AssertionSuccess() : shows;
    }

    // A left-button drag along the path; the modifiers are held at the press only.
    void Drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers atPress = {}) {
        QTest::mousePress(View(), Qt::LeftButton, atPress, path.front());
        for (size_t i = 1; i < path.size(); ++i) QTest::mouseMove(View(), path[i]);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, path.back());
    }

    void Click(QPoint at, Qt::KeyboardModifiers modifiers = {}) { Drag({at}, modifiers); }

    // Keys go where the user's keys go: to the control that has the focus.
    QWidget* Focus() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : form.get();
    }

    Point PictureAt(QPoint view) {
        return {ViewToImage(View()->Geometry(), view.x(), Axis::Horizontal),
                ViewToImage(View()->Geometry(), view.y(), Axis::Vertical)};
    }
};
