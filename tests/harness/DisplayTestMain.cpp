#include "DisplayTestMain.h"

#include "ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

XSession* sharedSession = nullptr;

// The display's size: PMDS_TEST_SCREEN_SIZE as "WIDTHxHEIGHT" (set by the build for the
// test programs that need a large desktop), else the default. The window manager:
// PMDS_TEST_WINDOW_MANAGER by its name (set by the build for the runs under each
// manager), else openbox; PMDS_TEST_OPENBOX_CONFIG names openbox's configuration as
// XSession::Options::openboxConfig does.
XSession::Options SessionOptions() {
    XSession::Options options;
    if (const char* size = std::getenv("PMDS_TEST_SCREEN_SIZE"))
        std::sscanf(size, "%dx%d", &options.width, &options.height);
    if (const char* config = std::getenv("PMDS_TEST_OPENBOX_CONFIG"))
        options.openboxConfig = config;
    if (const char* manager = std::getenv("PMDS_TEST_WINDOW_MANAGER"))
        options.windowManager = WindowManagerKindNamed(manager);
    return options;
}

}  // namespace

XSession& TestSession() { return *sharedSession; }

// Every widget and end-to-end test program runs on an X session of its own, started
// before the first test and stopped after the last.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Qt's dialogs remember their last folder in the user's configuration; each test
    // program starts from a configuration of its own.
    PrivateFolder configuration;
    setenv("XDG_CONFIG_HOME", configuration.Path().c_str(), 1);
    auto session = std::make_unique<XSession>(SessionOptions());
    sharedSession = session.get();
    setenv("DISPLAY", session->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    sharedSession = nullptr;
    return result;
}
