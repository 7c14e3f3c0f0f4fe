/*
 * Resolves the kernel's link to the running executable, throwing when unreadable.
 */
#include "platform/ModuleDirectory.h"

#include <filesystem>

std::string ModuleDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}
