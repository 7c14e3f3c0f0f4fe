#pragma once

#include <optional>
#include <string>

// The per-user folder that holds the instance lock and the hand-over socket:
// $XDG_RUNTIME_DIR when it is the user's own and private, otherwise a folder
// "pelimond-<uid>" in the temporary folder (TemporaryFolder(), the one hand-offs use),
// created 0700 and checked to be a real folder owned by the user. When someone else holds
// that name, "pelimond-screenshot" in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache), checked the same way. Raises std::runtime_error when no such folder can be
// had.
std::string UserRuntimeFolder();

// An exclusive lock on a file in the user's runtime folder, held while the object
// lives. The kernel releases it if the process dies, so a killed instance never
// blocks the next start.
class InstanceLock {
public:
    // The lock, or nothing when another process of this user holds it.
    static std::optional<InstanceLock> TryAcquire(const std::string& folder,
                                                  const std::string& name);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};
