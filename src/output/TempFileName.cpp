/*
 * Turns a prefix and an extension into a new private temporary file.
 */
#include "output/TempFileName.h"

#include "platform/TempFiles.h"

std::string MakeTempFileName(const std::string& prefix, const std::string& extension) {
    return CreatePrivateTempFile(TemporaryFolder(), prefix.substr(0, 3), prefix + extension);
}
