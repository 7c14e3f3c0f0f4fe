/*
 * Picks a temporary folder, makes private files in it and clears out old ones. A file gets a
 * folder of its own with a random name, and the cleanup recognises such folders by that name's
 * shape, then by owner, mode and age. Both work through open folder descriptors where they can, so
 * a path swapped in the meantime does not redirect them. Creation reports failure by exception,
 * while cleanup passes over whatever it cannot open or remove.
 */
#include "platform/TempFiles.h"

#include "platform/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>
#include <system_error>
#include <vector>

namespace {

constexpr int kNameAttempts = 100;
// Used both to make names and to recognise them: after a change, the cleanup no longer matches
// folders made with the old length.
constexpr int kRandomPartLength = 10;

// Being noreturn lets MakePrivateFolder end on this call without a return value.
[[noreturn]] void ThrowError(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// stat follows symbolic links, so a link to a folder counts as a folder here.
bool IsFolder(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder whose entries only the user or root can rename, remove or replace.
bool OnlyUserOrRootChangesEntries(const struct stat& info) {
    const bool trustedOwner = info.st_uid == getuid() || info.st_uid == 0;
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // The sticky bit lets only an entry's owner, the folder's owner or root rename or remove it. A
    // root-owned folder of mode 1777 therefore passes, and one of mode 0777 does not.
    return S_ISDIR(info.st_mode) && trustedOwner && (!othersWrite || (info.st_mode & S_ISVTX));
}

// The folder's path without symbolic links, when no one else can change any folder on
// the way to it: then nobody else can swap what a path under it names.
std::optional<std::string> ResolvedIfNobodyElseCanChange(const char* path) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr) return std::nullopt;
    // Checks the folder itself and then each parent up to the root: /var/tmp/x, /var/tmp, /var, /.
    // One folder that fails rejects the whole path, since whoever can rename a parent can replace
    // all below it.
    for (std::string step = resolved;;) {
        struct stat info {};
        if (lstat(step.c_str(), &info) != 0 || !OnlyUserOrRootChangesEntries(info))
            return std::nullopt;
        if (step == "/") return std::string(resolved);
        const size_t slash = step.rfind('/');
        // A slash at position 0 means the parent is the root; substr would give an empty string
        // there and the walk would never meet "/".
        step = slash == 0 ? "/" : step.substr(0, slash);
    }
}

bool IsPrivateTempFolderName(const std::string& name, const std::string& prefix) {
    // The length is compared first, which keeps the iterator offset below within the name. A
    // prefix of 4 characters needs a name of exactly 14.
    return name.size() == prefix.size() + kRandomPartLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The names in an open folder, read through a descriptor of its own.
std::vector<std::string> EntriesOf(int folderFd) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so a copy is handed over and the caller's stays
    // open. The copy shares the read position with the original, so a second listing through the
    // same descriptor would start where the first stopped.
    const int copy = dup(folderFd);
    DIR* folder = copy < 0 ? nullptr : fdopendir(copy);
    if (folder == nullptr) {
        // fdopendir takes over the descriptor only when it succeeds; after a failure the copy is
        // still ours to close.
        if (copy >= 0) close(copy);
        return names;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    return names;
}

void RemoveIfOursAndOlderThan(int parentFd, const std::string& name, std::time_t cutoff) {
    // Opened first and examined through the descriptor, so the checks and the removal of entries
    // concern the same folder even if its name is given to another one meanwhile.
    const FileDescriptor folder(
        openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (folder.Get() < 0 || fstat(folder.Get(), &info) != 0) return;
    // The mode must be exactly 0700, with no set-id or sticky bit. The modification time of a
    // folder moves when entries are added or removed, not when a file in it is written; a time
    // equal to the cutoff keeps the folder.
    if (info.st_uid != getuid() || (info.st_mode & 07777) != 0700 || info.st_mtime >= cutoff)
        return;
    // unlinkat removes links themselves and never descends: a folder inside stays, and
    // so does the hand-off folder then.
    for (const std::string& entry : EntriesOf(folder.Get()))
        unlinkat(folder.Get(), entry.c_str(), 0);
    unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix,
                              const std::function<std::string()>& randomPart) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string folder = parent + "/" + prefix + randomPart();
        // mkdir never follows a symbolic link in the last component: an existing name of
        // any kind fails with EEXIST.
        if (mkdir(folder.c_str(), 0700) == 0) return folder;
        // Only a taken name is worth another try; other errors, such as a missing parent, would
        // most likely meet the next name as well.
        if (errno != EEXIST) ThrowError(errno, parent);
    }
    ThrowError(EEXIST, parent);
}

}  // namespace

std::optional<std::string> PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/' || !IsPrivateFolderOfUser(runtime))
        return std::nullopt;
    return runtime;
}

bool IsPrivateFolderOfUser(const std::string& path) {
    struct stat info {};
    // lstat examines the path itself, so a symbolic link fails the folder test even when it leads
    // to a private folder.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || folder[0] != '/' || !IsFolder(folder)) return "/tmp";
    if (auto safe = ResolvedIfNobodyElseCanChange(folder)) return *safe;
    return PrivateRuntimeFolder().value_or("/tmp");
}

std::string RandomNamePart() {
    static constexpr char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    // sizeof counts the closing zero byte: 62 characters take 63 bytes, so the last valid index is
    // 61. The bounds of the distribution are inclusive.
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
    // Created relative to the open folder, and O_EXCL fails if the name is already there, a
    // symbolic link included.
    const FileDescriptor file(openat(folderFd.Get(), fileName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0) ThrowError(errno, folder + "/" + fileName);
    return folder + "/" + fileName;
}

void RemoveOldPrivateTempFolders(const std::string& parent, const std::string& folderPrefix,
                                 std::chrono::seconds maxAge) {
    const FileDescriptor parentFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.Get() < 0) return;
    // With a maxAge of 3600 seconds, folders changed within the last hour, or exactly an hour ago,
    // stay.
    const std::time_t cutoff = std::time(nullptr) - static_cast<std::time_t>(maxAge.count());
    for (const std::string& name : EntriesOf(parentFd.Get()))
        if (IsPrivateTempFolderName(name, folderPrefix))
            RemoveIfOursAndOlderThan(parentFd.Get(), name, cutoff);
}
