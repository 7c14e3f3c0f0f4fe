#pragma once

#include <sys/mount.h>

#include <string>

// A tmpfs mounted on an existing folder while the object lives: a small one for a full
// disk, a read-only one for a folder nobody may write, whoever the test runs as. Ok() is
// false where mounting is not permitted.
class MountedTmpfs {
public:
    MountedTmpfs(std::string folder, const std::string& options, unsigned long flags = 0)
        : folder_(std::move(folder)) {
        ok_ = mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | flags,
                    options.c_str()) == 0;
    }
    ~MountedTmpfs() {
        if (ok_) umount2(folder_.c_str(), MNT_DETACH);
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;
    bool Ok() const { return ok_; }

private:
    std::string folder_;
    bool ok_ = false;
};
