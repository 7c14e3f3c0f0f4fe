#pragma once

#include <string>

// Whether sway's configuration text binds the key chord ("Print", "Ctrl+Print" ...) with
// a bindsym, alone or in a bindsym block; modifiers are matched in any order and by
// any of their names, variables set with "set" are replaced first.
bool ConfigBindsChord(const std::string& config, const std::string& chord);
