#pragma once

#include "output/UniqueFd.h"

#include <sys/stat.h>
#include <optional>
#include <string>

// Where a save puts its file: the folder, open, and the name in it; and the file that is
// there now, if any. Every failure throws SaveError naming the path as the caller gave it.
//
// Symbolic links are followed, but never one that another user owns in a sticky folder
// that everyone may write (such as /tmp): that one could lead a save onto any file of
// ours. A dangling link leads to the name it points to, where the new file will be made.
// What the path leads to now must be a regular file we may write, and the very object
// that the folder holds under the name.
struct SaveTarget {
    UniqueFd folder;
    std::string name;
    std::optional<struct stat> existing;
};

SaveTarget FindSaveTarget(const std::string& path);
