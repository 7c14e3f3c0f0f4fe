#pragma once

// Makes sure a QApplication exists, for unit tests that need an event loop (on the
// platform QT_QPA_PLATFORM names, offscreen in the unit tests). It lives to the end of
// the test program.
void EnsureTestApplication();
