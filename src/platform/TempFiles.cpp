#include "platform/TempFiles.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

namespace {

constexpr int kNameAttempts = 100;
constexpr int kRandomPartLength = 10;

[[noreturn]] void ThrowError(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

bool IsFolder(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix,
                              const std::function<std::string()>& randomPart) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string folder = parent + "/" + prefix + randomPart();
        // mkdir never follows a symbolic link in the last component: an existing name of
        // any kind fails with EEXIST.
        if (mkdir(folder.c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) ThrowError(errno, parent);
    }
    ThrowError(EEXIST, parent);
}

}  // namespace

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && folder[0] == '/' && IsFolder(folder)) return folder;
    return "/tmp";
}

std::string RandomNamePart() {
    static constexpr char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kCharacters) - 2);
    std::string part(kRandomPartLength, ' ');
    for (char& c : part) c = kCharacters[pick(random)];
    return part;
}

std::string CreatePrivateTempFile(const std::string& parent, const std::string& folderPrefix,
                                  const std::string& fileName,
                                  const std::function<std::string()>& randomPart) {
    const std::string folder = MakePrivateFolder(parent, folderPrefix, randomPart);
    const FileDescriptor folderFd(
        open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.Get() < 0) ThrowError(errno, folder);
    // The umask may have taken more than asked for; the user needs all three.
    if (fchmod(folderFd.Get(), 0700) != 0) ThrowError(errno, folder);
    const FileDescriptor file(openat(folderFd.Get(), fileName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0) ThrowError(errno, folder + "/" + fileName);
    return folder + "/" + fileName;
}
