#include "platform/InstanceLock.h"

#include "platform/TempFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

// The folder, made 0700 when missing, when it is a private folder of the user's own.
std::optional<std::string> PrivateFolderAt(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!IsPrivateFolderOfUser(folder)) return std::nullopt;
    return folder;
}

// The user's cache folder: other users cannot make or change anything in a home, so a
// folder there cannot be squatted.
std::optional<std::string> CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return cache;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache";
    return std::nullopt;
}

}  // namespace

std::string UserRuntimeFolder() {
    if (auto runtime = PrivateRuntimeFolder()) return *runtime;
    const std::string temporary = TemporaryFolder() + "/pelimond-" + std::to_string(getuid());
    if (auto folder = PrivateFolderAt(temporary)) return *folder;
    // Someone else holds the name in the temporary folder; every start of this user
    // meets the same squatter and so comes here too.
    if (const auto cache = CacheFolder()) {
        mkdir(cache->c_str(), 0700);
        if (auto folder = PrivateFolderAt(*cache + "/pelimond-screenshot")) return *folder;
    }
    throw std::runtime_error(temporary +
                             " is not a private folder of this user, and no private folder "
                             "can be made in the cache folder.");
}

std::optional<InstanceLock> InstanceLock::TryAcquire(const std::string& folder,
                                                     const std::string& name) {
    const std::string path = folder + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return std::nullopt;
    }
    return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}
