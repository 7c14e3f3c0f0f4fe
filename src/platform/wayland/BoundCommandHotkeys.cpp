/*
 * Single-quotes a word for the shell; each inner quote becomes '\'', so it's gives 'it'\''s'.
 */
#include "platform/wayland/BoundCommandHotkeys.h"

std::string BoundCommandHotkeys::ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
