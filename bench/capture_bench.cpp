// Capture of a 3840 x 2160 root window: the bare X requests against our screen source,
// the screen-shot graphic and the whole screen-capture command up to the picture in the
// view (without its specified 500 ms wait). Runs on a private Xvfb of that size, whose
// root shows a screenshot-like picture.
#include "../tests/widget/MainWindowUnderTest.h"
#include "TestPictures.h"
#include "XSession.h"
#include "editor/UndoHistory.h"
#include "platform/FakeDesktop.h"
#include "platform/GrabbingCaptureBackend.h"
#include "platform/MemoryPolicy.h"
#include "platform/ScreenShot.h"
#include "platform/x11/X11PointerGrab.h"
#include "platform/x11/X11ScreenSource.h"
#include "platform/x11/X11ToolkitDesktop.h"
#include "platform/x11/X11ToolkitScreenSource.h"

#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <QApplication>
#include <QEvent>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr Rect kRoot{0, 0, kWidth, kHeight};

xcb_connection_t* connection = nullptr;
xcb_screen_t* screen = nullptr;

long MinorFaultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Reports the page faults (minor: memory mapped in, nothing read from disk) of the
// process per iteration: a capture whose picture needs fresh memory shows it here.
class MinorFaultCounter {
public:
    explicit MinorFaultCounter(benchmark::State& state)
        : state_(state), start_(MinorFaultsSoFar()) {}
    ~MinorFaultCounter() {
        state_.counters["minor_faults_per_iter"] = benchmark::Counter(
            static_cast<double>(MinorFaultsSoFar() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    long start_;
};

// Puts a screenshot-like picture on the root window, as its background.
void PaintRoot() {
    const Bitmap32 picture = MakeScreenshotLikePicture(kWidth, kHeight);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, screen->root, 0, nullptr);
    constexpr int kBandRows = 16;  // each band within the core request size
    for (int top = 0; top < kHeight; top += kBandRows)
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, gc, kWidth, kBandRows, 0,
                      static_cast<int16_t>(top), 0, screen->root_depth, kWidth * kBandRows * 4,
                      reinterpret_cast<const uint8_t*>(picture.Row(top)));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The reference: one MIT-SHM get-image of the whole root into a segment attached once.
void BM_BareShmGetImage(benchmark::State& state) {
    const size_t bytes = size_t{kWidth} * kHeight * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* data = shmat(id, nullptr, 0);
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    std::free(xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0)));
    shmctl(id, IPC_RMID, nullptr);
    for (auto _ : state) {
        auto* reply = xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, screen->root, 0, 0, kWidth, kHeight, ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            nullptr);
        benchmark::DoNotOptimize(reply);
        std::free(reply);
    }
    xcb_shm_detach(connection, segment);
    shmdt(data);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BareShmGetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BarePlainGetImage(benchmark::State& state) {
    for (auto _ : state) {
        auto* reply = xcb_get_image_reply(connection,
                                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                        screen->root, 0, 0, kWidth, kHeight, ~0u),
                                          nullptr);
        benchmark::DoNotOptimize(reply);
        std::free(reply);
    }
}
BENCHMARK(BM_BarePlainGetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our screen source into a picture that exists already, by the bytes read per strip.
void BM_ScreenSourceGrab(benchmark::State& state) {
    X11ScreenSource source(connection, screen, static_cast<size_t>(state.range(0)));
    Bitmap32 picture(kWidth, kHeight);
    for (auto _ : state) {
        source.Grab(kRoot, picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_ScreenSourceGrab)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Arg(kWidth* kHeight * 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The screen-shot graphic as a capture builds it: a new picture each time.
void BM_ScreenShot(benchmark::State& state) {
    X11ScreenSource source(connection, screen);
    FakeDesktop desktop;
    desktop.desktopRect = kRoot;
    MinorFaultCounter faults(state);
    for (auto _ : state) {
        ScreenShot shot(source, desktop);
        benchmark::DoNotOptimize(shot.Bits());
    }
}
BENCHMARK(BM_ScreenShot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real screen source, with the settling wait cut to its flush and round trip.
class UnwaitedScreenSource : public ScreenSource {
public:
    void Grab(const Rect& area, Bitmap32& picture) override { real_.Grab(area, picture); }
    void Settle(std::chrono::milliseconds) override { real_.Settle(std::chrono::milliseconds(0)); }

private:
    X11ToolkitScreenSource real_;
};

struct UnwaitedServices {
    X11ToolkitDesktop windows;
    UnwaitedScreenSource screen;
    X11PointerGrabber pointer;
};

// The X11 capture back end without the settling wait.
class UnwaitedCaptureBackend : public UnwaitedServices, public GrabbingCaptureBackend {
public:
    UnwaitedCaptureBackend() : GrabbingCaptureBackend(windows, screen, pointer) {}
};

// Notes each paint of a widget; the paint is over once the event that brought it has
// been handled.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    long paints = 0;
};

// Runs the capture command, handles events until the view has painted and waits until
// the server has put the painted window on the screen: what the user waits for, the
// event loop's hops to the paint included.
void CaptureAndWaitForPaint(MainWindow& form, PaintWatch& watch) {
    const long before = watch.paints;
    form.Capture().CaptureScreen();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (watch.paints == before) {
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("the view did not paint the capture");
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    xcb_connection_t* toolkit = QtXcbConnection();
    std::free(xcb_get_input_focus_reply(toolkit, xcb_get_input_focus(toolkit), nullptr));
}

// From the command to the picture painted in the view on the screen: hide, flush, undo,
// shot, show, unroll, restore, the event loop up to the view's paint, the paint and the
// server's copy of the window to the screen.
void BM_CaptureScreenCommand(benchmark::State& state) {
    MainWindowUnderTest window;
    window.UseCapture(std::make_unique<UnwaitedCaptureBackend>());
    MainWindow& form = window.MakeWindow();
    if (!window.ShowWindow()) throw std::runtime_error("the main window was not shown");
    PaintWatch watch(*form.PictureView());
    // Measured once the undo history is full, as it is for the rest of a session.
    for (int capture = 0; capture <= UndoHistory::kCapacity; ++capture)
        CaptureAndWaitForPaint(form, watch);
    MinorFaultCounter faults(state);
    const long paintsBefore = watch.paints;
    for (auto _ : state) CaptureAndWaitForPaint(form, watch);
    state.counters["view_paints_per_iter"] = benchmark::Counter(
        static_cast<double>(watch.paints - paintsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CaptureScreenCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    XSession::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.windowManager = WindowManagerKind::None;
    options.trayHost = false;
    XSession session(options);
    setenv("DISPLAY", session.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ReturnLargeBlocksToTheSystem();  // as the program does at its start
    QApplication application(argc, argv);
    connection = xcb_connect(session.Display().c_str(), nullptr);
    if (xcb_connection_has_error(connection)) throw std::runtime_error("no display");
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    PaintRoot();
    if (xcb_connection_has_error(connection))
        throw std::runtime_error("the display refused the picture");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xcb_disconnect(connection);
    return 0;
}
