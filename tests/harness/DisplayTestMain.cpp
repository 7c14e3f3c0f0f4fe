#include "DisplayTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {
XSession* sharedSession = nullptr;
}

XSession& TestSession() { return *sharedSession; }

// Every widget and end-to-end test program runs on an X session of its own, started
// before the first test and stopped after the last.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto session = std::make_unique<XSession>();
    sharedSession = session.get();
    setenv("DISPLAY", session->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    sharedSession = nullptr;
    return result;
}
