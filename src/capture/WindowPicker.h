#pragma once

#include "capture/PickOutcome.h"
#include "capture/WindowSelectHint.h"
#include "platform/PickSession.h"
#include "platform/Platform.h"

#include <memory>

class QEventLoop;

// Lets the user click the window to capture: shows the hint, runs the back end's pick
// and follows it until the user has picked a window or cancelled. One pick at a time.
class WindowPicker : private PickListener {
public:
    explicit WindowPicker(Platform& platform);
    ~WindowPicker() override;

    // Runs a pick to its end while the program's events go on; ends early, cancelled,
    // when the program quits. A pick asked for while one runs (from a hotkey handled
    // during the pick) is refused as cancelled and the running one goes on.
    PickOutcome Pick();                        // PickWindow
    bool Running() const { return running_; }  // PickRunning
    // The hint of the running pick; null when none runs.
    WindowSelectHint* Hint() const { return hint_.get(); }

private:
    void Hovered(const std::string& title) override;
    void Picked(const WindowTarget& window) override;
    void Cancelled() override;
    void End(PickOutcome outcome);
    void ShowHint();

    Platform& platform_;
    std::unique_ptr<WindowSelectHint> hint_;  // PickHint
    std::unique_ptr<PickSession> session_;    // MouseHook
    QEventLoop* loop_ = nullptr;
    PickOutcome outcome_;
    bool ended_ = false;  // PickDone
    bool running_ = false;
};
