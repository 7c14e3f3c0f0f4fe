#pragma once

#include "XSession.h"

// The X session that the running test program shares between its tests. DISPLAY
// points at it and a QApplication exists while the tests run.
XSession& TestSession();
