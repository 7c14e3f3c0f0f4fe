/*
 * Takes over the picture file that the portal left: opens it, checks it, reads it, removes it and
 * decodes the bytes. The checks and the reading go through one descriptor, so they concern the
 * same file even if the name comes to lead elsewhere in between. A refusal becomes a Failure that
 * names the path and the reason.
 */
#include "platform/wayland/PortalPictureFile.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QImage>
#include <cerrno>
#include <cstring>

namespace {

std::string Refusal(const std::string& path, const std::string& why) {
    return "The screenshot portal's picture " + path + " " + why + ", so it was not used.";
}

// Whether the file open at the descriptor is one the portal made for us alone.
const char* ProblemWith(const struct stat& file) {
    if (!S_ISREG(file.st_mode)) return "is not a plain file";
    if (file.st_uid != geteuid()) return "belongs to another user";
    // With a second hard link the contents would outlive the removal of this name; a count of 0
    // means that the name is already gone.
    if (file.st_nlink != 1) return "has other names";
    return nullptr;
}

// Reads to the end of the file, starting again after a signal. On false, bytes may hold a part.
bool ReadAll(int fd, QByteArray& bytes) {
    char buffer[65536];
    while (true) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        bytes.append(buffer, count);
    }
}

// Removes the name only while it still leads to the file that was read.
void RemoveIfSame(const std::string& path, const struct stat& file) {
    struct stat named {};
    // lstat looks at a link itself, not at its target. Device and inode together identify the
    // file, and the caller still holds it open, so its inode number cannot have passed to a new
    // file.
    if (lstat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
        named.st_ino == file.st_ino)
        unlink(path.c_str());
}

CaptureResult Decode(const QByteArray& bytes, const std::string& path) {
    const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    // Converting a null image gives a null image, so this one test covers bytes that could not be
    // decoded.
    if (image.isNull()) return CaptureResult::Failure(Refusal(path, "is no picture"));
    Bitmap32 picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.Row(y), image.constScanLine(y), picture.Width() * sizeof(Color32));
    picture.MakeOpaque();
    return CaptureResult::Shot(std::move(picture));
}

}  // namespace

CaptureResult TakePortalPicture(const std::string& path) {
    // O_NOFOLLOW makes a link fail with ELOOP, which gets its own message below. O_NONBLOCK keeps
    // the open from waiting for a writer when the path is a named pipe; ProblemWith then refuses
    // it.
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0 && errno == ELOOP) return CaptureResult::Failure(Refusal(path, "is a link"));
    if (fd.Get() < 0)
        return CaptureResult::Failure(
            Refusal(path, std::string("cannot be opened (") + std::strerror(errno) + ")"));
    struct stat file {};
    if (fstat(fd.Get(), &file) != 0) return CaptureResult::Failure(Refusal(path, "cannot be read"));
    if (const char* problem = ProblemWith(file))
        return CaptureResult::Failure(Refusal(path, problem));
    QByteArray bytes;
    const bool read = ReadAll(fd.Get(), bytes);
    // Comes before the result of the read is looked at, so a file that passed the checks is
    // removed even when reading or decoding fails. A refused file stays.
    RemoveIfSame(path, file);
    if (!read) return CaptureResult::Failure(Refusal(path, "cannot be read"));
    return Decode(bytes, path);
}
