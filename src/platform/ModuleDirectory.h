#pragma once

#include <string>

// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string ModuleDirectory();
