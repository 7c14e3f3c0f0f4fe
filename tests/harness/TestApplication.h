#pragma once

// Makes sure a QApplication exists, for unit tests of widgets (the unit tests run on
// Qt's offscreen platform). It lives until the test program ends.
void EnsureTestApplication();
