#include "capture/CaptureController.h"

#include <chrono>
#include <utility>

namespace {

using namespace std::chrono_literals;

// How long the other programs get to repaint once our window is hidden.
constexpr std::chrono::milliseconds kSettleTime = 500ms;
// How long the window manager gets to pass the focus on from our hidden window, and
// how often it is asked meanwhile.
constexpr std::chrono::milliseconds kFocusHandOverTime = 300ms;
constexpr std::chrono::milliseconds kFocusPollTime = 10ms;

}  // namespace

CaptureController::CaptureController(Platform& platform, WindowPicker& picker, OwnWindow& ownWindow,
                                     PictureDestination& destination)
    : platform_(platform), picker_(picker), ownWindow_(ownWindow), destination_(destination) {}

bool CaptureController::Running() const { return running_ || picker_.Running(); }

void CaptureController::Start(const std::function<void()>& steps) {
    if (Running()) return;
    running_ = true;
    try {
        ownWindow_.HideForCapture();
        steps();
    } catch (...) {
        if (running_) End();
        throw;
    }
}

void CaptureController::CaptureScreen() {
    Start([this] {
        Backend().Settle(kSettleTime);
        destination_.BeforeCapture();
        Backend().CaptureDesktop([this](CaptureResult result) { Finish(std::move(result)); });
    });
}

void CaptureController::CaptureWindow(const WindowTarget& window) {
    Start([this, window] { ShootWindow(window); });
}

void CaptureController::CapturePickedWindow() {
    Start([this] {
        const PickOutcome pick = picker_.Pick();
        if (!pick.failure.empty()) return Finish(CaptureResult::Failure(pick.failure));
        if (pick.Cancelled()) return End();
        ShootWindow(pick.window);
    });
}

void CaptureController::CaptureActiveWindow() {
    Start([this] {
        const WindowTarget window = WindowInFrontOnceHidden();
        ShootWindow(window.Empty() ? Backend().DesktopTarget() : window);
    });
}

void CaptureController::ShootWindow(const WindowTarget& window) {
    destination_.BeforeCapture();
    Backend().ActivateWindow(window);
    Backend().Settle(kSettleTime);
    Backend().CaptureWindow(window, [this](CaptureResult result) { Finish(std::move(result)); });
}

WindowTarget CaptureController::WindowInFrontOnceHidden() {
    // The window manager passes the focus on when it learns that our window is gone, a
    // little after the hide; until then our window is still the one in front.
    const WindowTarget self = Backend().TargetOf(ownWindow_.Window());
    const auto end = std::chrono::steady_clock::now() + kFocusHandOverTime;
    WindowTarget front = Backend().WindowInFront();
    while (front == self && std::chrono::steady_clock::now() < end) {
        Backend().Settle(kFocusPollTime);
        front = Backend().WindowInFront();
    }
    return front == self ? WindowTarget() : front;
}

void CaptureController::Finish(CaptureResult result) {
    using Outcome = CaptureResult::Outcome;
    try {
        if (result.outcome == Outcome::Captured)
            destination_.TakePicture(std::move(result.picture));
    } catch (...) {
        End();  // an answer that comes later has no caller to end the capture
        throw;
    }
    End();
    if (result.outcome == Outcome::Failed) emit failed(QString::fromStdString(result.failure));
}

void CaptureController::End() {
    ownWindow_.ShowAfterCapture();
    running_ = false;
    // Hotkeys pressed while the thread slept wait in the queue; they are not served.
    platform_.hotkeys->DiscardPending();
}
