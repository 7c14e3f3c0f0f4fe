#include "capture/WindowPicker.h"

#include <QEventLoop>
#include <QLabel>

namespace {

constexpr char kPointerHeldMessage[] =
    "Another program is holding the mouse, so no window can be picked. "
    "Try again when it lets go.";

}  // namespace

WindowPicker::WindowPicker(Platform& platform) : platform_(platform) {}

WindowPicker::~WindowPicker() = default;

PickOutcome WindowPicker::Pick() {
    if (Running()) return {};
    outcome_ = {};
    ended_ = false;
    running_ = true;
    // Over a pick's own overlay the hint is shown once the overlay is there, to stand
    // above it; elsewhere before the pick takes the pointer.
    const bool overOverlay = platform_.capture->Offers(CaptureMode::PickOverlay);
    if (!overOverlay) ShowHint();
    session_ = platform_.capture->StartPick(*this);
    // Without the pointer no event could ever end the pick.
    if (!session_) {
        hint_.reset();
        running_ = false;
        return {WindowTarget(), kPointerHeldMessage};
    }
    if (overOverlay) ShowHint();
    QEventLoop loop;
    loop_ = &loop;
    if (!ended_) loop.exec();  // sleeps until the next event; ends early when the program quits
    loop_ = nullptr;
    // The pointer is let go and the hint goes on every way out, so the state is idle.
    session_.reset();
    hint_.reset();
    running_ = false;
    return outcome_;
}

void WindowPicker::ShowHint() {
    hint_ = std::make_unique<WindowSelectHint>(*platform_.desktop,
                                               platform_.capture->Offers(CaptureMode::PickOverlay));
    hint_->show();
    hint_->raise();
    hint_->activateWindow();
}

void WindowPicker::Hovered(const std::string& title) {
    if (hint_) hint_->TitleLabel()->setText(QString::fromStdString(title));
}

void WindowPicker::Picked(const WindowTarget& window) { End({window, {}}); }

void WindowPicker::Cancelled() { End({}); }

void WindowPicker::End(PickOutcome outcome) {
    outcome_ = std::move(outcome);
    ended_ = true;
    if (loop_) loop_->quit();
}
