/*
 * Finds the file that a save to a path must write. FindSaveTarget follows symbolic links one by
 * one to the final name, opens the folder holding it, and returns that folder, the name inside it
 * and, if the file exists, its stat data. The link walk and the stat of the whole path are
 * separate lookups, so their results are compared through the open folder. Errors name the path
 * the caller gave, not the link's target.
 */
#include "output/SaveTarget.h"

#include "output/SaveError.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows at most

[[noreturn]] void Fail(const std::string& path, int error) {
    throw SaveError(path, std::strerror(error));
}

std::string FolderOf(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare name such as "shot.png" has an empty parent path, which stands for the current
    // folder.
    return folder.empty() ? "." : folder.string();
}

std::string NameOf(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

bool SameFile(const struct stat& a, const struct stat& b) {
    // An inode number is unique only within its device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses a link that another user owns in a sticky folder that everyone may write.
void RefuseForeignLinkInSharedFolder(const std::string& path, const std::string& link,
                                     const struct stat& linkInfo) {
    if (linkInfo.st_uid == geteuid()) return;
    struct stat folder {};
    if (stat(FolderOf(link).c_str(), &folder) != 0) Fail(path, errno);
    if ((folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH))
        throw SaveError(path,
                        "Refusing to follow a symbolic link that another user owns in a "
                        "shared folder");
}

std::string LinkTarget(const std::string& path, const std::string& link) {
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof(target));
    if (length < 0) Fail(path, errno);
    // readlink cuts a long target without an error, so a full buffer may hold only part of it.
    if (static_cast<size_t>(length) == sizeof(target)) Fail(path, ENAMETOOLONG);
    const std::filesystem::path resolved(std::string(target, static_cast<size_t>(length)));
    // A relative target counts from the link's own folder: "b/c.png" read from "/a/link" gives
    // "/a/b/c.png".
    return resolved.is_absolute() ? resolved.string()
                                  : (std::filesystem::path(FolderOf(link)) / resolved).string();
}

// The first name along the path's chain of links that is not a link (it may not exist).
std::string FollowLinks(const std::string& path) {
    std::string name = path;
    // Hops 0 to 40 allow 40 links to be followed and a look at the name after the last; a 41st
    // link ends in ELOOP.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        // Any lstat failure also ends the walk here; the stat in FindSaveTarget then decides
        // whether it is an error.
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
        RefuseForeignLinkInSharedFolder(path, name, info);
        name = LinkTarget(path, name);
    }
    Fail(path, ELOOP);
}

UniqueFd OpenFolder(const std::string& path, const std::string& name) {
    UniqueFd folder(open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) Fail(path, errno);
    return folder;
}

}  // namespace

SaveTarget FindSaveTarget(const std::string& path) {
    const std::string name = FollowLinks(path);
    struct stat reached {};
    if (stat(path.c_str(), &reached) != 0) {
        // ENOENT means a new file or a link to a missing one; existing stays empty.
        if (errno != ENOENT) Fail(path, errno);
        return {OpenFolder(path, name), NameOf(name), std::nullopt};
    }
    if (S_ISDIR(reached.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(reached.st_mode)) throw SaveError(path, "Not a regular file");
    SaveTarget target{OpenFolder(path, name), NameOf(name), std::nullopt};
    struct stat inFolder {};
    if (fstatat(target.folder.Get(), target.name.c_str(), &inFolder, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(inFolder, reached))
        throw SaveError(path, "The file changed while it was being saved");
    if (faccessat(target.folder.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(path, errno);
    target.existing = inFolder;
    return target;
}
