#include "output/AtomicFileWriter.h"

#include "output/EndSignalCleanup.h"
#include "output/SaveError.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// A named temporary's name is the target's with a dot in front and a random suffix; the
// part taken from the target is shortened so the whole name stays within NAME_MAX.
constexpr size_t kMaxBaseLength = 200;
constexpr size_t kSuffixLength = 8;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kEnding = ".tmp";
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    std::string suffix(kSuffixLength, ' ');
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

std::string TemporaryPrefixFor(const std::string& name) {
    return "." + name.substr(0, kMaxBaseLength) + ".";
}

std::string TemporaryNameFor(const std::string& name) {
    return TemporaryPrefixFor(name) + RandomSuffix() + std::string(kEnding);
}

bool IsTemporaryName(std::string_view entry, std::string_view prefix) {
    return entry.size() == prefix.size() + kSuffixLength + kEnding.size() &&
           entry.starts_with(prefix) && entry.ends_with(kEnding) &&
           entry.substr(prefix.size(), kSuffixLength).find_first_not_of(kLetters) ==
               std::string_view::npos;
}

bool IsLoneFileOfOurs(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsNameOf(int folder, const char* name, const struct stat& file) {
    struct stat named {};
    return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, file);
}

// What a killed save left: a lone file of ours that no live save holds locked. Its name
// is looked at before it is opened, so that no device or pipe is opened, and again with
// the lock held, so that what is removed is the file that was found unlocked.
void RemoveIfLeftover(int folder, const char* name) {
    struct stat found {};
    if (fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) != 0 || !IsLoneFileOfOurs(found)) return;
    UniqueFd file(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.Valid() || flock(file.Get(), LOCK_EX | LOCK_NB) != 0 ||
        fstat(file.Get(), &opened) != 0 || !IsLoneFileOfOurs(opened) ||
        !IsNameOf(folder, name, opened))
        return;
    unlinkat(folder, name, 0);
}

// Temporaries that killed saves of this name left in the folder; best effort, a folder
// that cannot be read keeps them.
void RemoveLeftoverTemporaries(int folder, const std::string& name) {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = fdopendir(listed);
    if (entries == nullptr) {
        close(listed);
        return;
    }
    const std::string prefix = TemporaryPrefixFor(name);
    while (const dirent* entry = readdir(entries))
        if (IsTemporaryName(entry->d_name, prefix)) RemoveIfLeftover(folder, entry->d_name);
    closedir(entries);
}

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file is linked into place through /proc; without it, it could not be.
bool CanLinkUnnamedFiles() { return access("/proc/self/fd", X_OK) == 0; }

// What a file system without unnamed files answers to O_TMPFILE.
bool RefusesUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path)
    : path_(path), target_(FindSaveTarget(path)) {
    RemoveLeftoverTemporaries(target_.folder.Get(), target_.name);
    if (target_.existing && !ReplacementKeepsTheFile()) {
        OpenForWritingInPlace();
        return;
    }
    CreateNewFile();
    if (target_.existing && !GiveTheNewFileTheOldOnesAttributes()) {
        DiscardNewFile();
        OpenForWritingInPlace();
    }
}

AtomicFileWriter::~AtomicFileWriter() { DiscardNewFile(); }

void AtomicFileWriter::Fail(int error) const { throw SaveError(path_, std::strerror(error)); }

// Renaming over the file needs a folder we may write; the file's other hard links would
// keep the old picture.
bool AtomicFileWriter::ReplacementKeepsTheFile() const {
    return target_.existing->st_nlink == 1 &&
           faccessat(target_.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

void AtomicFileWriter::CreateNewFile() {
    if (CanLinkUnnamedFiles()) {
        file_ = UniqueFd(openat(target_.folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file_.Valid()) {
            unnamed_ = true;
            return;
        }
        if (!RefusesUnnamedFiles(errno)) Fail(errno);
    }
    CreateNamedTemporary();
}

void AtomicFileWriter::CreateNamedTemporary() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryNameFor(target_.name);
        RemoveOnEndSignals(target_.folder.Get(), name);
        file_ = UniqueFd(openat(target_.folder.Get(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file_.Valid() && HoldsItsName(name)) {
            temporaryName_ = std::move(name);
            return;
        }
        const int error = file_.Valid() ? EEXIST : errno;
        KeepOnEndSignals();
        if (error != EEXIST) Fail(error);
    }
    Fail(EEXIST);
}

// Locked from before it has a name until the name is gone, a live save's temporary is
// told from one that a killed save left. A later save may have found the name before the
// lock and be removing it, or have removed it already: then another name is taken.
bool AtomicFileWriter::HoldsItsName(const std::string& name) {
    struct stat made {};
    return LockNewFile() && fstat(file_.Get(), &made) == 0 &&
           IsNameOf(target_.folder.Get(), name.c_str(), made);
}

// False where another save holds the lock. The lock stays after the file is closed for its
// commit, until the name is gone. Where the file system has no locks, the later save that
// finds the name cannot lock it either.
bool AtomicFileWriter::LockNewFile() {
    if (flock(file_.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    temporaryLock_ = UniqueFd(dup(file_.Get()));
    if (!temporaryLock_.Valid()) Fail(errno);
    return true;
}

// The replaced file's mode, owner and group; false where the owner or group cannot be
// given (a file of another user, a group we are not in).
bool AtomicFileWriter::GiveTheNewFileTheOldOnesAttributes() {
    const struct stat& old = *target_.existing;
    struct stat made {};
    if (fstat(file_.Get(), &made) != 0) Fail(errno);
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        fchown(file_.Get(), old.st_uid, old.st_gid) != 0)
        return false;
    // Best effort: some file systems (FAT) have no permission bits to set.
    (void)fchmod(file_.Get(), old.st_mode & 0777);
    return true;
}

void AtomicFileWriter::DiscardNewFile() {
    file_ = UniqueFd();
    unnamed_ = false;
    if (temporaryName_.empty()) return;
    unlinkat(target_.folder.Get(), temporaryName_.c_str(), 0);
    KeepOnEndSignals();
    temporaryName_.clear();
    temporaryLock_ = UniqueFd();
}

void AtomicFileWriter::OpenForWritingInPlace() {
    file_ = UniqueFd(openat(target_.folder.Get(), target_.name.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file_.Valid()) Fail(errno);
    struct stat opened {};
    if (fstat(file_.Get(), &opened) != 0) Fail(errno);
    if (opened.st_dev != target_.existing->st_dev || opened.st_ino != target_.existing->st_ino)
        throw SaveError(path_, "The file changed while it was being saved");
    inPlace_ = true;
}

void AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    if (inPlace_) {
        inPlaceBytes_.insert(inPlaceBytes_.end(), bytes.begin(), bytes.end());
        return;
    }
    WriteAll(bytes, written_);
    // Starts putting the bytes on the disk while the rest is still being encoded, so that
    // the flush of Commit waits for little more than the last of them.
    (void)sync_file_range(file_.Get(), written_, static_cast<off_t>(bytes.size()),
                          SYNC_FILE_RANGE_WRITE);
    written_ += static_cast<off_t>(bytes.size());
}

void AtomicFileWriter::WriteAll(std::span<const uint8_t> bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(file_.Get(), bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
        offset += written;
    }
}

void AtomicFileWriter::Commit() {
    if (inPlace_)
        CommitInPlace();
    else
        CommitNewFile();
    // Makes the new name or size durable; a failure here cannot undo the complete file that
    // is already in place, so it is not reported.
    fsync(target_.folder.Get());
}

void AtomicFileWriter::CommitNewFile() {
    if (fsync(file_.Get()) != 0) Fail(errno);
    // A new name is linked at once; an existing file is replaced by a rename, which needs
    // the new file under a name of its own first.
    if (unnamed_) LinkUnnamedFile(target_.existing ? TemporaryNameFor(target_.name) : target_.name);
    if (file_.Close() != 0) Fail(errno);
    if (temporaryName_.empty()) return;
    if (renameat(target_.folder.Get(), temporaryName_.c_str(), target_.folder.Get(),
                 target_.name.c_str()) != 0)
        Fail(errno);
    KeepOnEndSignals();
    temporaryName_.clear();
    temporaryLock_ = UniqueFd();
}

void AtomicFileWriter::LinkUnnamedFile(const std::string& name) {
    const bool named = name != target_.name;
    if (named) {
        // Nobody else can reach an unnamed file to hold its lock.
        (void)LockNewFile();
        RemoveOnEndSignals(target_.folder.Get(), name);
    }
    if (linkat(AT_FDCWD, ProcPathOf(file_.Get()).c_str(), target_.folder.Get(), name.c_str(),
               AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        if (named) KeepOnEndSignals();
        Fail(error);
    }
    unnamed_ = false;
    if (named) temporaryName_ = name;
}

void AtomicFileWriter::CommitInPlace() {
    const auto size = static_cast<off_t>(inPlaceBytes_.size());
    if (size > 0 && fallocate(file_.Get(), 0, 0, size) != 0 && errno != EOPNOTSUPP) {
        const int error = errno;
        // A failed reservation may have grown the file; the old picture is still whole.
        (void)ftruncate(file_.Get(), target_.existing->st_size);
        Fail(error);
    }
    WriteAll(inPlaceBytes_, 0);
    if (ftruncate(file_.Get(), size) != 0) Fail(errno);
    if (fsync(file_.Get()) != 0) Fail(errno);
    if (file_.Close() != 0) Fail(errno);
}
