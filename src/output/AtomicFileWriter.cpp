#include "output/AtomicFileWriter.h"

#include "output/SaveError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

// The temporary's name is the target's with a dot in front and a random suffix; the part
// taken from the target is shortened so the whole name stays within NAME_MAX.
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

std::string TemporaryNameBeside(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string base = path.filename().string().substr(0, kMaxBaseLength);
    return (path.parent_path() / ("." + base + "." + RandomSuffix() + ".tmp")).string();
}

std::string FolderOf(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Makes the rename itself durable; a failure here cannot undo the complete file that
// is already in place, so it is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path), target_(path) {
    ResolveTarget();
    CreateTemporary();
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

void AtomicFileWriter::Fail(int error) const { throw SaveError(path_, std::strerror(error)); }

void AtomicFileWriter::ResolveTarget() {
    struct stat info {};
    if (lstat(target_.c_str(), &info) != 0) return;  // a new file
    if (S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target_.c_str(), resolved) == nullptr) return;  // a dangling link
        target_ = resolved;
        if (stat(target_.c_str(), &info) != 0) Fail(errno);
    }
    if (S_ISDIR(info.st_mode)) Fail(EISDIR);
    if (!S_ISREG(info.st_mode)) throw SaveError(path_, "Not a regular file");
    if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
    replacesFile_ = true;
    keptMode_ = info.st_mode & 0777;
}

void AtomicFileWriter::CreateTemporary() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryNameBeside(target_);
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = std::move(name);
            // Best effort: some file systems (FAT) have no permission bits to set.
            if (replacesFile_) (void)fchmod(fd_, keptMode_);
            return;
        }
        if (errno != EEXIST) Fail(errno);
    }
    Fail(EEXIST);
}

void AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
}

void AtomicFileWriter::Commit() {
    if (fsync(fd_) != 0) Fail(errno);
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) Fail(errno);
    if (rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
    committed_ = true;
    SyncFolder(FolderOf(target_));
}
