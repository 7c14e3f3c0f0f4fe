#include "platform/wayland/KWinPipeReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace {

// The room the buffer keeps free for the next read, and the step it grows by.
constexpr size_t kReadRoom = 65536;
constexpr size_t kGrowth = size_t{1} << 20;

struct ReadFailure {
    const char* message;
};

}  // namespace

KWinPipeReader::KWinPipeReader(int readEnd, std::chrono::milliseconds silenceLimit)
    : readEnd_(readEnd), silenceLimit_(silenceLimit) {
    if (pipe2(cancelEnds_, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe to read the screen shot with");
    thread_ = std::thread(&KWinPipeReader::Read, this);
}

KWinPipeReader::~KWinPipeReader() {
    Cancel();
    if (thread_.joinable()) thread_.join();
    close(cancelEnds_[0]);
    close(cancelEnds_[1]);
}

void KWinPipeReader::Cancel() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(cancelEnds_[1], &byte, 1);
}

std::vector<uint8_t> KWinPipeReader::Take() {
    if (thread_.joinable()) thread_.join();
    if (!failure_.empty()) throw std::runtime_error(failure_);
    return std::move(bytes_);
}

void KWinPipeReader::Read() {
    try {
        ReadUntilClosed();
    } catch (const ReadFailure& failure) {
        bytes_.clear();
        failure_ = failure.message;
    }
}

void KWinPipeReader::ReadUntilClosed() {
    size_t used = 0;
    for (;;) {
        pollfd waiting[] = {{readEnd_.Get(), POLLIN, 0}, {cancelEnds_[0], POLLIN, 0}};
        const int ready = poll(waiting, 2, int(silenceLimit_.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw ReadFailure{"the screen shot could not be read from KWin"};
        if (ready == 0) throw ReadFailure{"KWin did not send the screen shot"};
        if (waiting[1].revents != 0) throw ReadFailure{"the screen shot was cancelled"};
        if (bytes_.size() - used < kReadRoom) bytes_.resize(used + kGrowth);
        const ssize_t got = read(readEnd_.Get(), bytes_.data() + used, bytes_.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ReadFailure{"the screen shot could not be read from KWin"};
        if (got == 0) break;
        used += size_t(got);
    }
    bytes_.resize(used);
}
