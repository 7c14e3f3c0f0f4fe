#include "output/AtomicFileWriter.h"

#include "output/EndSignalCleanup.h"
#include "output/SaveError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <random>

namespace {

// A named temporary's name is the target's with a dot in front and a random suffix; the
// part taken from the target is shortened so the whole name stays within NAME_MAX.
constexpr size_t kMaxBaseLength = 200;
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string suffix(8, ' ');
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

std::string TemporaryNameFor(const std::string& name) {
    return "." + name.substr(0, kMaxBaseLength) + "." + RandomSuffix() + ".tmp";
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
        if (file_.Valid()) {
            temporaryName_ = std::move(name);
            return;
        }
        const int error = errno;
        KeepOnEndSignals();
        if (error != EEXIST) Fail(error);
    }
    Fail(EEXIST);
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
}

void AtomicFileWriter::LinkUnnamedFile(const std::string& name) {
    const bool named = name != target_.name;
    if (named) RemoveOnEndSignals(target_.folder.Get(), name);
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
