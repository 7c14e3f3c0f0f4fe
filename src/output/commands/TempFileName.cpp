/*
 * Makes private temporary files and removes them, either one at a time or by age.
 */
#include "output/commands/TempFileName.h"

#include "platform/TempFiles.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// Used both for making folders and for finding old ones: "screenshot" gives "scr" each time. If
// the two differed, old folders would not be found.
constexpr size_t kFolderPrefixLength = 3;
constexpr std::chrono::hours kLeftOverAge{24};

}  // namespace

std::string MakeTempFileName(const std::string& prefix, const std::string& extension) {
    const std::string folder = TemporaryFolder();
    try {
        return CreatePrivateTempFile(folder, prefix.substr(0, kFolderPrefixLength),
                                     prefix + extension);
    } catch (const std::system_error& error) {
        throw std::runtime_error("Could not make a temporary file in \"" + folder +
                                 "\": " + error.code().message());
    }
}

void RemoveTempFile(const std::string& path) {
    // Errors are dropped because this runs while a write error is being handled, and a new
    // exception would replace that one.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // Comes second because remove() deletes a folder only when it is empty.
    std::filesystem::remove(std::filesystem::path(path).parent_path(), ignored);
}

void RemoveOldTempFiles(const std::string& prefix) {
    RemoveOldPrivateTempFolders(TemporaryFolder(), prefix.substr(0, kFolderPrefixLength),
                                kLeftOverAge);
}
