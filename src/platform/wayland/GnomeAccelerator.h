#pragma once

#include <string>

// Whether two GNOME accelerator texts ("<Control>Print", "<Primary>print", "Print") stand
// for the same chord: the same key and the same modifiers, whatever their spelling.
bool SameAccelerator(const std::string& first, const std::string& second);
