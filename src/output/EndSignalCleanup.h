#pragma once

#include <string>

// While a named temporary file exists, SIGINT, SIGTERM and SIGHUP first remove it and then
// end the process as they would have. A signal that the process ignores or handles itself
// is left as it is. One file at a time: saves run one after another.
void RemoveOnEndSignals(int folder, const std::string& name);
// The file is in place or gone: the signals act as before again.
void KeepOnEndSignals();
