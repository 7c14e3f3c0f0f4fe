/*
 * Captures the desktop or a window and prepares picks on sway from two sources: grim for the
 * pixels, the layout tree for windows, frames and focus. Methods that need windows fetch a fresh
 * tree, so a target is just a container id that is looked up again and may be gone by then.
 * Captures run to their end inside the call, and done is called before the method returns.
 */
#include "platform/wayland/SwayCaptureBackend.h"

#include "platform/wayland/GrimShot.h"
#include "platform/wayland/OverlayPick.h"
#include "platform/wayland/OwnWindowsSettle.h"
#include "platform/wayland/SwayTree.h"

#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

// Shares the token's number space with container ids, so it takes the highest value to stay apart
// from them.
constexpr uint64_t kDesktopToken = std::numeric_limits<uint64_t>::max();

WindowTarget TargetOfWindow(const SwayWindow& window) {
    return WindowTarget(static_cast<uint64_t>(window.id));
}

Rect Intersection(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
    // Rectangles that lie apart or merely touch would give a negative or zero size; both become
    // the empty rectangle.
    return r.Left < r.Right && r.Top < r.Bottom ? r : Rect{};
}

// The frame as it shows now: what lies outside every output is black.
CaptureResult ShotOfFrame(const Rect& frame, const Rect& layout) {
    Bitmap32 picture(frame.Width(), frame.Height());
    picture.Fill(MakeColor32(0, 0, 0));
    const Rect visible = Intersection(frame, layout);
    if (!HasArea(visible)) return CaptureResult::Shot(std::move(picture));
    CaptureResult shot = GrimShot(visible);
    if (shot.outcome != CaptureResult::Outcome::Captured) return shot;
    const Bitmap32& part = shot.picture;
    // Where the visible part starts within the frame: a frame from -50 with a layout from 0 gives
    // 50, so columns 0 to 49 stay black.
    const int left = visible.Left - frame.Left;
    const int top = visible.Top - frame.Top;
    // The copy is clamped to the picture because grim's picture may differ in size from the
    // rectangle asked for.
    for (int y = 0; y < part.Height() && top + y < picture.Height(); ++y)
        std::copy_n(part.Row(y), std::min<int64_t>(part.Width(), picture.Width() - left),
                    picture.Row(top + y) + left);
    return CaptureResult::Shot(std::move(picture));
}

}  // namespace

SwayCaptureBackend::SwayCaptureBackend(SwayIpc ipc) : ipc_(std::move(ipc)) {}

bool SwayCaptureBackend::Offers(CaptureMode) const { return true; }

void SwayCaptureBackend::Settle(std::chrono::milliseconds time) { SettleOwnWindows(time); }

void SwayCaptureBackend::CaptureDesktop(CaptureDone done) { done(GrimShot()); }

void SwayCaptureBackend::CaptureWindow(const WindowTarget& window, CaptureDone done) {
    if (window == DesktopTarget()) return CaptureDesktop(std::move(done));
    const QJsonObject tree = ipc_.Tree();
    // Hidden windows are searched too, so a window on another workspace is not reported as gone.
    // An unreachable sway gives an empty tree and ends in Gone as well.
    for (const SwayWindow& shown : AllSwayWindows(tree))
        if (TargetOfWindow(shown) == window)
            return done(ShotOfFrame(shown.frame, SwayLayoutRect(tree)));
    done(CaptureResult::Gone());
}

WindowTarget SwayCaptureBackend::WindowInFront() const {
    for (const SwayWindow& window : ShownSwayWindows(ipc_.Tree()))
        if (window.focused) return TargetOfWindow(window);
    return {};
}

WindowTarget SwayCaptureBackend::TargetOf(QWindow& ownWindow) const {
    // The tree carries an X11 id for windows shown through Xwayland; without a match the target is
    // empty.
    const auto id = static_cast<uint32_t>(ownWindow.winId());
    for (const SwayWindow& window : AllSwayWindows(ipc_.Tree()))
        if (window.x11Window == id) return TargetOfWindow(window);
    return {};
}

WindowTarget SwayCaptureBackend::DesktopTarget() const { return WindowTarget(kDesktopToken); }

void SwayCaptureBackend::ActivateWindow(const WindowTarget& window) {
    // Neither of these names a container. For token 12 the command is "[con_id=12] focus".
    if (window.Empty() || window == DesktopTarget()) return;
    ipc_.RunCommand("[con_id=" + std::to_string(window.Token()) + "] focus");
}

std::unique_ptr<PickSession> SwayCaptureBackend::StartPick(PickListener& listener) {
    // Tree and picture are taken one right after the other so that the frames fit the frozen
    // picture. Candidates keep the front-to-back order of the list.
    const QJsonObject tree = ipc_.Tree();
    CaptureResult frozen = GrimShot();
    if (tree.isEmpty() || frozen.outcome != CaptureResult::Outcome::Captured) return nullptr;
    std::vector<PickCandidate> candidates;
    for (const SwayWindow& window : ShownSwayWindows(tree))
        candidates.push_back({window.title, window.frame, TargetOfWindow(window)});
    return std::make_unique<OverlayPick>(std::move(frozen.picture), SwayLayoutRect(tree),
                                         std::move(candidates), DesktopTarget(), listener);
}
