#include "platform/wayland/KWinCaptureBackend.h"

#include "platform/wayland/KWinFramePicture.h"
#include "platform/wayland/KWinScript.h"
#include "platform/wayland/KWinWindowList.h"
#include "platform/wayland/OverlayPick.h"
#include "platform/wayland/OwnWindowsSettle.h"

#include <algorithm>

namespace {

constexpr uint64_t kDesktopToken = 1;
constexpr uint64_t kOwnWindowToken = 2;
constexpr uint64_t kFirstWindowToken = 3;

constexpr char kNoWindowListMessage[] =
    "KWin did not answer the program's question for its windows (a KWin script), so no window "
    "can be captured.";

}  // namespace

bool KWinCaptureBackend::Offers(CaptureMode) const { return true; }

void KWinCaptureBackend::Settle(std::chrono::milliseconds time) { SettleOwnWindows(time); }

void KWinCaptureBackend::CaptureDesktop(CaptureDone done) { done(shot_.Workspace()); }

void KWinCaptureBackend::CaptureWindow(const WindowTarget& window, CaptureDone done) {
    if (window == DesktopTarget()) return done(shot_.Workspace());
    const std::optional<KWinWindowList> list = KWinWindowList::Fetch();
    if (!list) return done(CaptureResult::Failure(kNoWindowListMessage));
    const std::optional<KWinWindow> shown =
        window.Token() == kOwnWindowToken ? list->active : list->Find(UuidOf(window));
    if (!shown) return done(CaptureResult::Gone());
    done(ShotOfFrame(shown->frame, list->desktop));
}

// The frame as the screen shows it, whatever lies over it, as a shot of the screen would
// have it: KWin's shot of one window would add its shadow and leave out what covers it.
CaptureResult KWinCaptureBackend::ShotOfFrame(const Rect& frame, const Rect& desktop) const {
    const Rect shown = ShownPart(frame, desktop);
    if (!HasArea(shown)) return CaptureResult::Shot(FramePicture(frame, shown, {}));
    CaptureResult part = shot_.Area(shown);
    if (part.outcome != CaptureResult::Outcome::Captured) return part;
    return CaptureResult::Shot(FramePicture(frame, shown, part.picture));
}

WindowTarget KWinCaptureBackend::WindowInFront() const {
    const std::optional<KWinWindowList> list = KWinWindowList::Fetch();
    if (!list || !list->active) return {};
    if (list->active->ours) return WindowTarget(kOwnWindowToken);
    return TargetOfWindow(list->active->uuid);
}

WindowTarget KWinCaptureBackend::TargetOf(QWindow&) const { return WindowTarget(kOwnWindowToken); }

WindowTarget KWinCaptureBackend::DesktopTarget() const { return WindowTarget(kDesktopToken); }

void KWinCaptureBackend::ActivateWindow(const WindowTarget& window) {
    const QString uuid = UuidOf(window);
    if (uuid.isEmpty()) return;
    KWinScript::Run(QStringLiteral(R"js(
  var wanted = %1;
  workspace.clientList().forEach(function (c) {
    if (String(c.internalId) === wanted) workspace.activeClient = c;
  });
  report("");
)js")
                        .arg(KWinScript::Literal(uuid)));
}

// Over a shot of the desktop frozen at the start, the windows KWin lists (ours left out).
// The pick's window is then captured as the screen shows it after the raise, not cut from
// the frozen shot: what the window shows when picked is what the user asked for, and a
// window that changed or moved meanwhile is caught as it is.
std::unique_ptr<PickSession> KWinCaptureBackend::StartPick(PickListener& listener) {
    const std::optional<KWinWindowList> list = KWinWindowList::Fetch();
    CaptureResult frozen = shot_.Workspace();
    if (!list || frozen.outcome != CaptureResult::Outcome::Captured) return nullptr;
    std::vector<PickCandidate> candidates;
    for (const KWinWindow& window : list->windows)
        if (!window.ours)
            candidates.push_back({window.caption, window.frame, TargetOfWindow(window.uuid)});
    return std::make_unique<OverlayPick>(std::move(frozen.picture), list->desktop,
                                         std::move(candidates), DesktopTarget(), listener);
}

WindowTarget KWinCaptureBackend::TargetOfWindow(const QString& uuid) const {
    auto known = std::find(uuids_.begin(), uuids_.end(), uuid);
    if (known == uuids_.end()) known = uuids_.insert(uuids_.end(), uuid);
    return WindowTarget(kFirstWindowToken + uint64_t(known - uuids_.begin()));
}

QString KWinCaptureBackend::UuidOf(const WindowTarget& window) const {
    if (window.Token() < kFirstWindowToken) return {};
    const uint64_t index = window.Token() - kFirstWindowToken;
    return index < uuids_.size() ? uuids_[index] : QString();
}
