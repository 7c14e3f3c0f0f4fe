// Repaint and draw-tool costs on a 4K desktop picture shown in a 1536 x 832 view.
// Each benchmark also reports the heap allocations made per iteration.

#include "TestPictures.h"
#include "editor/ImageView.h"
#include "editor/PenRasterizer.h"
#include "editor/PictureDocument.h"
#include "editor/UndoHistory.h"
#include "editor/ViewPainter.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPictureWidth = 3840;
constexpr int kPictureHeight = 2160;
constexpr int kViewWidth = 1536;
constexpr int kViewHeight = 832;
const Rect kSelection{517, 301, 2711, 1733};
const Rect kSelectionMoved{517, 301, 2723, 1741};  // the pointer a little further on

const Bitmap32& Desktop() {
    static const Bitmap32 picture = MakeScreenshotLikePicture(kPictureWidth, kPictureHeight);
    return picture;
}

class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocations) {}
    ~AllocationCounter() {
        state_.counters["allocs_per_iter"] = benchmark::Counter(
            static_cast<double>(allocations - start_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    long start_;
};

// The view's back buffer on a screen of the given device pixel ratio: at 2 it has four
// times the pixels of the view's logical size.
Bitmap32 BackBufferAt(double ratio) {
    return Bitmap32(static_cast<int>(kViewWidth * ratio), static_cast<int>(kViewHeight * ratio));
}

// A repaint of the picture shown, as a move of the select tool makes it: the selection's
// corner goes back and forth.
void BM_Repaint(benchmark::State& state, double ratio) {
    const Bitmap32& picture = Desktop();
    Bitmap32 backBuffer = BackBufferAt(ratio);
    ViewPainter painter;
    painter.Paint(picture, kSelection, backBuffer);  // scales the picture in, once
    AllocationCounter counter(state);
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        painter.Paint(picture, moved ? kSelectionMoved : kSelection, backBuffer);
        benchmark::DoNotOptimize(backBuffer.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_Repaint, ratio1, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, ratio1_5, 1.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, ratio2, 2.0)->Unit(benchmark::kMillisecond);

// The first repaint of a new picture, as after a capture: two pictures of the same size
// take turns.
void BM_RepaintNewPicture(benchmark::State& state, double ratio) {
    const Bitmap32 pictures[] = {Desktop(),
                                 MakeScreenshotLikePicture(kPictureWidth, kPictureHeight, 2)};
    Bitmap32 backBuffer = BackBufferAt(ratio);
    ViewPainter painter;
    painter.Paint(pictures[1], kSelection, backBuffer);
    AllocationCounter counter(state);
    int turn = 0;
    for (auto _ : state) {
        painter.Paint(pictures[turn], kSelection, backBuffer);
        turn ^= 1;
        benchmark::DoNotOptimize(backBuffer.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_RepaintNewPicture, ratio1, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintNewPicture, ratio1_5, 1.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintNewPicture, ratio2, 2.0)->Unit(benchmark::kMillisecond);

// The same repaint through the view widget: its paint stages into the kept back buffer
// and the blit into the window's backing store (off screen, so no X server's cost). Run
// with QT_SCALE_FACTOR=2 for a screen of twice the device pixels.
void BM_RepaintViewWidget(benchmark::State& state) {
    PictureDocument document;
    document.Picture() = Desktop();
    ImageView view;
    view.resize(kViewWidth, kViewHeight);
    view.ShowDocument(document);
    view.show();
    for (int round = 0; round < 100 && view.BackBuffer().Empty(); ++round) {
        QCoreApplication::processEvents();
        view.repaint();  // the back buffer and the backing store are made once
    }
    if (view.BackBuffer().Empty()) state.SkipWithError("the view never paints");
    AllocationCounter counter(state);
    for (auto _ : state) {
        view.repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RepaintViewWidget)->Unit(benchmark::kMillisecond);

// One mouse move of the draw tool with the widest pen: a segment of about 30 pixels in
// a new direction each time, its end pixel, and the repaint that shows it.
void DrawMove(benchmark::State& state, bool repaint) {
    Bitmap32 picture = Desktop();
    Bitmap32 backBuffer(kViewWidth, kViewHeight);
    ViewPainter painter;
    painter.Paint(picture, kSelection, backBuffer);
    const Color32 ink = MakeColor32(255, 0, 0);
    Point last{1900, 1000};
    int step = 0;
    AllocationCounter counter(state);
    for (auto _ : state) {
        const Point next{1900 + (step * 29) % 400 - 200, 1000 + (step * 17) % 300 - 150};
        PaintStrokeSegment(picture, last, next, ink, StrokeWidth(2));
        painter.PictureChanged(StrokeSegmentBounds(last, next, StrokeWidth(2)));
        if (repaint) painter.Paint(picture, kSelection, backBuffer);
        last = next;
        ++step;
        benchmark::DoNotOptimize(picture.Bits());
        benchmark::DoNotOptimize(backBuffer.Bits());
        benchmark::ClobberMemory();
    }
}

void BM_DrawMoveWidth10WithRepaint(benchmark::State& state) { DrawMove(state, true); }
BENCHMARK(BM_DrawMoveWidth10WithRepaint)->Unit(benchmark::kMillisecond);

void BM_DrawSegmentWidth10(benchmark::State& state) { DrawMove(state, false); }
BENCHMARK(BM_DrawSegmentWidth10)->Unit(benchmark::kMicrosecond);

// A width-10 line right across the picture, the longest a single move can paint.
void BM_DrawLineAcrossPictureWidth10(benchmark::State& state) {
    Bitmap32 picture = Desktop();
    int step = 0;
    for (auto _ : state) {
        DrawPenLine(picture, {-50, step % 2160}, {3890, 2159 - step % 2160}, MakeColor32(0, 0, 255),
                    10);
        ++step;
        benchmark::DoNotOptimize(picture.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLineAcrossPictureWidth10)->Unit(benchmark::kMicrosecond);

// The press of every stroke stores a full copy; with the history full the oldest
// entry's memory is reused.
void BM_PushUndoFullHistory(benchmark::State& state) {
    const Bitmap32& picture = Desktop();
    UndoHistory history;
    for (int i = 0; i < UndoHistory::kCapacity; ++i) history.Push(picture);
    AllocationCounter counter(state);
    for (auto _ : state) {
        history.Push(picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PushUndoFullHistory)->Unit(benchmark::kMillisecond);

}  // namespace

// Google Benchmark's main, with the application object the widget needs.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
