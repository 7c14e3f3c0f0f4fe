#pragma once

#include <string>

// Whether sway's configuration text binds the key chord ("Print", "Ctrl+Print" ...) with
// a bindsym, alone or in a bindsym block; modifiers are matched in any order and by
// any of their names, key names in any case, variables set with "set" replaced first.
bool ConfigBindsChord(const std::string& config, const std::string& chord);
