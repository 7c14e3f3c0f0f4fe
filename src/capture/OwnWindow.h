#pragma once

class QWindow;

// Our own window as a capture sees it: out of the picture while the capture runs.
class OwnWindow {
public:
    virtual ~OwnWindow() = default;
    virtual void HideForCapture() = 0;
    virtual void ShowAfterCapture() = 0;
    // The window-system window, to tell it from the window in front.
    virtual QWindow& Window() = 0;
};
