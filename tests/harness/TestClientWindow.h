#pragma once

#include "ChildProcess.h"
#include "XSession.h"
#include "core/Rect.h"

#include <optional>
#include <string>

// A test-client window on a test display (see TestClient.cpp): placed and titled as
// asked, painted with the pattern of TestClientPattern.h, counting the presses it
// receives. Started by the constructor, which returns once the window is mapped;
// ended when the object goes.
class TestClientWindow {
public:
    struct Options {
        std::optional<std::string> title;       // _NET_WM_NAME and WM_NAME, UTF-8
        std::optional<std::string> latin1Name;  // WM_NAME only, as a Latin-1 STRING
        Rect geometry{100, 100, 400, 300};      // the client area the window asks for
        std::optional<Rect> child;              // a child window, in window coordinates
        bool overrideRedirect = false;
        bool grabPointer = false;    // holds an active grab of the pointer once mapped
        bool grabKeyboard = false;   // holds an active grab of the keyboard once mapped
        bool vanishOnRaise = false;  // destroys the window when asked to restack it
        // Draws its own frame, its outer pixels on each side a shadow (_GTK_FRAME_EXTENTS).
        std::optional<int> shadow;
    };

    TestClientWindow(const XSession& session, const Options& options);
    ~TestClientWindow();
    TestClientWindow(const TestClientWindow&) = delete;
    TestClientWindow& operator=(const TestClientWindow&) = delete;

    uint32_t Id() const { return id_; }
    // The button presses the window and its child have received so far.
    int Presses() const;
    // Ends the program; its window goes with it.
    void Close();

private:
    std::string folder_;
    ChildProcess process_;
    uint32_t id_ = 0;
};
