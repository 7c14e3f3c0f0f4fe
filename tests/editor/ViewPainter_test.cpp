#include "editor/ViewPainter.h"

#include "TestPictures.h"
#include "editor/PenRasterizer.h"
#include "editor/ViewMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr Color32 kWhite = MakeColor32(255, 255, 255);
constexpr Color32 kFrameOnWhite = MakeColor32(0, 0, 0);  // white XOR white

struct SamplingCase {
    std::string name;
    ViewGeometry geometry;
};

const SamplingCase kSamplingCases[] = {
    {"Reduced1000x800", {770, 706, 1000, 800}},      {"Reduced1280x1024", {770, 706, 1280, 1024}},
    {"Enlarged100x50", {770, 706, 100, 50}},         {"Enlarged260x195", {770, 706, 260, 195}},
    {"ViewsOwnSize", {770, 706, 770, 706}},          {"OddSizesEnlarged", {64, 48, 37, 23}},
    {"TallAndReduced", {50, 300, 7, 1000}},          {"OnePixel", {5, 3, 1, 1}},
    {"Desktop4kInAWindow", {1536, 832, 3840, 2160}},
};

// The frame is the ring of pixels just outside r, corners included. Right and Bottom are
// exclusive, so they already name the frame's far column and row, while the near ones need - 1:
// (1, 0, 11, 10) has its frame in columns 0 and 11 and rows -1 and 10.
bool OnFrame(const Rect& r, int x, int y) {
    const bool frameColumn = (x == r.Left - 1 || x == r.Right) && y >= r.Top - 1 && y <= r.Bottom;
    const bool frameRow = (y == r.Top - 1 || y == r.Bottom) && x >= r.Left - 1 && x <= r.Right;
    return frameColumn || frameRow;
}

bool Inside(const Rect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

class SamplingTest : public testing::TestWithParam<SamplingCase> {};

// What the user sees at a view pixel is the picture pixel the mouse handlers map it to.
TEST_P(SamplingTest, EveryViewPixelShowsThePicturePixelItMapsTo) {
    const ViewGeometry& g = GetParam().geometry;
    const Bitmap32 picture = MakePatternPicture(g.PictureWidth, g.PictureHeight);
    Bitmap32 view(g.ViewWidth, g.ViewHeight);
    ViewPainter painter;
    // An empty selection draws no outline, which would otherwise invert some of the pixels
    // compared below.
    painter.Paint(picture, Rect{}, view);
    const Rect placed = ImageRectInView(g);
    for (int y = 0; y < g.ViewHeight; ++y) {
        for (int x = 0; x < g.ViewWidth; ++x) {
            Color32 expected = kWhite;
            if (Inside(placed, x, y)) {
                expected = picture.Pixel(ViewToImage(g, x, Axis::Horizontal),
                                         ViewToImage(g, y, Axis::Vertical));
            } else if (OnFrame(placed, x, y)) {
                expected = kFrameOnWhite;
            }
            ASSERT_EQ(view.Pixel(x, y), expected) << "view pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ViewPainter, SamplingTest, testing::ValuesIn(kSamplingCases),
                         [](const auto& info) { return info.param.name; });

TEST(ViewPainter, EmptyPictureLeavesTheViewWhite) {
    Bitmap32 view(31, 17);
    // Starts from a colour other than white, so the test fails if Paint leaves the buffer
    // untouched.
    view.Fill(MakeColor32(1, 2, 3));
    ViewPainter painter;
    painter.Paint(Bitmap32(), Rect{1, 1, 20, 10}, view);
    Bitmap32 white(31, 17);
    white.Fill(kWhite);
    EXPECT_EQ(view, white);
}

TEST(ViewPainter, RepaintingIntoAReusedBufferLeavesNothingOfTheLastPaint) {
    const Rect selection{3, 2, 40, 30};
    Bitmap32 reused(203, 151);
    ViewPainter reusedPainter;
    // The wide picture fills the view's width, with margins above and below; the tall one fills
    // its height, with margins at the sides. The second paint must therefore whiten pixels that
    // showed the first picture.
    reusedPainter.Paint(MakeScreenshotLikePicture(300, 100), Rect{}, reused);
    reusedPainter.Paint(MakePatternPicture(60, 80), selection, reused);

    // A new painter and buffer give the reference, so leftovers in either reused object would show
    // as a difference.
    Bitmap32 fresh(203, 151);
    ViewPainter freshPainter;
    freshPainter.Paint(MakePatternPicture(60, 80), selection, fresh);
    EXPECT_EQ(reused, fresh);
}

// A painter keeps the scaled picture in the buffer from paint to paint; what changed
// between two paints must show as if the second were painted afresh.
struct RepaintCase {
    std::string name;
    ViewGeometry geometry;
    std::function<void(Bitmap32& picture, Rect& selection, ViewPainter& painter)> change;
};

void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }

void PaintStroke(Bitmap32& picture, ViewPainter& painter, Point from, Point to, int width) {
    PaintStrokeSegment(picture, from, to, MakeColor32(255, 0, 0), width);
    painter.PictureChanged(StrokeSegmentBounds(from, to, width));
}

const ViewGeometry kReduced{770, 706, 1000, 800};
const ViewGeometry kEnlarged{770, 706, 100, 50};

const RepaintCase kRepaintCases[] = {
    {"SelectionMoves", kReduced,
     [](Bitmap32&, Rect& s, ViewPainter&) {
         s = {40, 300, 900, 790};
     }},
    {"SelectionGoes", kReduced, [](Bitmap32&, Rect& s, ViewPainter&) { s = Rect{}; }},
    {"StrokeOnAReducedPicture", kReduced,
     [](Bitmap32& p, Rect&, ViewPainter& painter) {
         PaintStroke(p, painter, {100, 100}, {700, 420}, 10);
     }},
    {"StrokeOnAnEnlargedPicture", kEnlarged,
     [](Bitmap32& p, Rect&, ViewPainter& painter) {
         PaintStroke(p, painter, {10, 10}, {60, 30}, 3);
     }},
    {"StrokeOverTheSelectionAndBeyondTheEdge", kReduced,
     [](Bitmap32& p, Rect&, ViewPainter& painter) {
         PaintStroke(p, painter, {-20, 40}, {400, -30}, 10);
     }},
    {"PictureReplacedInItsOwnMemory", kReduced,
     [](Bitmap32& p, Rect&, ViewPainter& painter) {
         const Bitmap32 next = MakeScreenshotLikePicture(p.Width(), p.Height());
         std::copy(next.Bits(), next.Bits() + next.Width() * next.Height(), p.Bits());
         painter.PictureChanged({0, 0, p.Width(), p.Height()});
     }},
};

class RepaintTest : public testing::TestWithParam<RepaintCase> {};

TEST_P(RepaintTest, ShowsWhatAFreshPaintShows) {
    const RepaintCase& c = GetParam();
    const ViewGeometry& g = c.geometry;
    Bitmap32 picture = MakePatternPicture(g.PictureWidth, g.PictureHeight);
    Rect selection{29, 6, 89, 41};
    Bitmap32 view(g.ViewWidth, g.ViewHeight);
    ViewPainter painter;
    painter.Paint(picture, selection, view);
    c.change(picture, selection, painter);
    painter.Paint(picture, selection, view);

    Bitmap32 fresh(g.ViewWidth, g.ViewHeight);
    ViewPainter().Paint(picture, selection, fresh);
    EXPECT_TRUE(view == fresh);
}

INSTANTIATE_TEST_SUITE_P(ViewPainter, RepaintTest, testing::ValuesIn(kRepaintCases),
                         [](const auto& info) { return info.param.name; });

TEST(ViewPainter, SelectionOutlineIsDrawnOverThePicture) {
    // The selection made by a drag from view (100, 50) to (300, 200) over a 1000 x 800
    // picture is outlined along the view rectangle (99, 49, 299, 199).
    const Bitmap32 picture = MakePatternPicture(1000, 800);
    const ViewGeometry g{770, 706, 1000, 800};
    Bitmap32 view(770, 706);
    ViewPainter painter;
    painter.Paint(picture, Rect{129, 6, 389, 201}, view);
    const auto shown = [&](int x, int y) {
        return picture.Pixel(ViewToImage(g, x, Axis::Horizontal),
                             ViewToImage(g, y, Axis::Vertical));
    };
    // The points checked must fall on a dash, not in a gap. With 18 pixels on and 6 off, clockwise
    // from the top-left corner, (298, 198) is 199 + 149 = 348 pixels along, 12 into its cycle, and
    // so is drawn.
    EXPECT_EQ(view.Pixel(99, 49), shown(99, 49) ^ 0x00FFFFFFu);
    EXPECT_EQ(view.Pixel(298, 198), shown(298, 198) ^ 0x00FFFFFFu);
    // One pixel inside the near corner and one past the far corner stay as they were: the outline
    // is one pixel wide, and 299 and 199 are exclusive.
    EXPECT_EQ(view.Pixel(100, 50), shown(100, 50));
    EXPECT_EQ(view.Pixel(299, 199), shown(299, 199));
}

}  // namespace
