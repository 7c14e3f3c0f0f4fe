#pragma once

#include <string>

// The window managers a test session can run: openbox by default, the others chosen
// per test program by PMDS_TEST_WINDOW_MANAGER (see DisplayTestMain.cpp).
enum class WindowManagerKind { None, Openbox, Xfwm4, KWin, Mutter, I3, Fluxbox };

// The name a test run gives the window manager ("none", "openbox", "xfwm4", "kwin",
// "mutter", "i3", "fluxbox"); throws std::invalid_argument for any other.
WindowManagerKind WindowManagerKindNamed(const std::string& name);
std::string NameOf(WindowManagerKind kind);
