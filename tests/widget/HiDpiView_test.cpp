// The picture view on a screen with more device pixels than logical ones. The build runs
// this program at the device pixel ratios of common screens (QT_SCALE_FACTOR 1, 1.5 and
// 2): the view must paint every device pixel of its own, and a drag must select the very
// picture pixels the screen shows under the pointer.

#include "editor/CropAndCopy.h"

#include <QImage>
#include <cmath>

#include "DesktopDriver.h"
#include "PictureWindowFixture.h"

namespace {

// Each pixel tells where it is: red and green hold the low bytes of x and y, blue their
// high nibbles, so a picture up to 4096 x 4096 names every pixel it shows.
Color32 CoordinateColour(int x, int y) {
    return MakeColor32(static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF),
                       static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)));
}

Point CoordinatesOf(QRgb colour) {
    const int blue = qBlue(colour);
    return {qRed(colour) | ((blue & 0x0F) << 8), qGreen(colour) | ((blue >> 4) << 8)};
}

Bitmap32 CoordinatePicture(int width, int height) {
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.Pixel(x, y) = CoordinateColour(x, y);
    return picture;
}

// The 1000 x 800 picture in the 770 x 706 view: made smaller at a ratio of 1, so that
// some picture columns have no view pixel, and larger at 1.5 and 2, where every one has.
class HiDpiViewTest : public PictureWindowTest {
protected:
    void SetUp() override {
        PictureWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowPicture(original));
    }

    // A file of its own for each ratio: the build runs the ratios side by side.
    std::string ScreenshotPath(const std::string& what) {
        return "HiDpiView_" + what + "_ratio" +
               QString::number(View()->devicePixelRatio()).toStdString() + ".png";
    }

    // The screen as it stands, once it shows the view as it must look.
    QImage Screen() {
        const std::string path = ScreenshotPath("drag");
        EXPECT_TRUE(ScreenShowsTheView(path));
        return QImage(QString::fromStdString(path));
    }

    // A left-button drag of the real pointer from one device pixel of the view to another.
    void DragOnScreen(QPoint from, QPoint to) {
        const QPoint origin = ViewOnScreen().topLeft();
        DesktopDriver driver(TestSession().Display());
        driver.MoveMouse(origin.x() + from.x(), origin.y() + from.y());
        driver.ButtonDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Document().Selecting(); }));
        driver.MoveMouse(origin.x() + to.x(), origin.y() + to.y());
        driver.ButtonUp();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Document().Selecting(); }));
    }

    // The device pixel of the view that holds a logical point of it: Qt reports the
    // pointer there as that logical point.
    QPoint DevicePixelUnder(QPoint logical) {
        const QPoint inWindow = View()->mapTo(form.get(), logical);
        const double ratio = View()->devicePixelRatio();
        return QPoint(static_cast<int>(std::floor(inWindow.x() * ratio)),
                      static_cast<int>(std::floor(inWindow.y() * ratio))) -
               ViewInWindow().topLeft();
    }

    const Bitmap32 original = CoordinatePicture(1000, 800);
};

TEST_F(HiDpiViewTest, TheViewPaintsEveryDevicePixel) {
    const double ratio = View()->devicePixelRatio();
    EXPECT_EQ(View()->Geometry().ViewWidth, ViewInWindow().width()) << "ratio " << ratio;
    EXPECT_EQ(View()->Geometry().ViewHeight, ViewInWindow().height()) << "ratio " << ratio;
    EXPECT_TRUE(ScreenShowsTheView(ScreenshotPath("picture")));
}

struct DeviceDrag {
    const char* name;
    QPoint press;  // logical pixels of the view
    QPoint release;
};

class HiDpiDragTest : public HiDpiViewTest, public testing::WithParamInterface<DeviceDrag> {};

// The pixels under the press and the release are read back from the screen; the crop
// must then be exactly the picture from the one to the other.
TEST_P(HiDpiDragTest, CropsThePicturePixelsTheScreenShowsUnderThePointer) {
    const DeviceDrag& drag = GetParam();
    const QImage screen = Screen();
    ASSERT_FALSE(screen.isNull());
    const QPoint press = DevicePixelUnder(drag.press);
    const QPoint release = DevicePixelUnder(drag.release);
    const QPoint origin = ViewOnScreen().topLeft();
    const Point pressed = CoordinatesOf(screen.pixel(origin + press));
    const Point released = CoordinatesOf(screen.pixel(origin + release));
    const Rect expected = Normalised({pressed.X, pressed.Y, released.X, released.Y});

    ASSERT_NO_FATAL_FAILURE(DragOnScreen(press, release));
    EXPECT_EQ(form->Document().Selection(), expected) << "ratio " << View()->devicePixelRatio();
    form->actCrop->trigger();
    EXPECT_TRUE(SamePixels(Picture(), ExtractRegion(original, expected)));
}

// All inside the picture at every ratio; at 1.5 the odd ones lie inside device pixels.
INSTANTIATE_TEST_SUITE_P(
    View770x706Picture1000x800, HiDpiDragTest,
    testing::Values(DeviceDrag{"Forward", {100, 50}, {300, 200}},
                    DeviceDrag{"Backward", {303, 201}, {101, 51}},
                    DeviceDrag{"NeighbouringLogicalPixels", {330, 330}, {332, 332}}),
    [](const testing::TestParamInfo<DeviceDrag>& info) { return std::string(info.param.name); });

}  // namespace
