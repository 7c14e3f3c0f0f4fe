#include "platform/wayland/KWinPipeReader.h"

#include "platform/wayland/KWinRawPicture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kArgb32Premultiplied = 6;  // QImage's number for KWin's usual format
// More rows than fit into the reader's first buffers, and a width that is no power of two.
constexpr KWinPixelLayout kLayout{kArgb32Premultiplied, 1000, 700, 4000};

// The bytes of the layout: every pixel a colour of its own.
std::vector<uint8_t> PictureBytes() {
    std::vector<uint8_t> bytes(kLayout.ByteCount());
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 4000);
    return bytes;
}

// The test's end of a pipe whose read end a reader takes over.
struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe() { CloseWriteEnd(); }
    void CloseWriteEnd() {
        if (ends[1] >= 0) close(ends[1]);
        ends[1] = -1;
    }
    int ends[2] = {-1, -1};
};

// Writes the bytes in uneven pieces, as KWin's writes come, from a thread of its own,
// then closes the write end; stops early when the reader has gone (the write fails with
// EPIPE, and the thread's SIGPIPE is blocked).
std::thread WriteThenClose(Pipe& pipe, std::vector<uint8_t> bytes) {
    return std::thread([&pipe, bytes = std::move(bytes)] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        size_t written = 0;
        for (size_t piece = 1; written < bytes.size(); piece = piece * 3 % 100003 + 1) {
            const ssize_t got = write(pipe.ends[1], bytes.data() + written,
                                      std::min(piece, bytes.size() - written));
            if (got <= 0) break;
            written += size_t(got);
        }
        pipe.CloseWriteEnd();
    });
}

struct WrittenCase {
    std::string name;
    size_t byteCount;  // written before the writer closes the pipe
};
void PrintTo(const WrittenCase& row, std::ostream* out) { *out << row.name; }

class KWinPipeWrites : public testing::TestWithParam<WrittenCase> {};

TEST_P(KWinPipeWrites, GiveEveryByteWrittenAndAPictureOnlyWhenTheyAreAll) {
    const std::vector<uint8_t> picture = PictureBytes();
    const std::vector<uint8_t> written(picture.begin(), picture.begin() + GetParam().byteCount);
    Pipe pipe;
    KWinPipeReader reader(pipe.ends[0]);
    std::thread writer = WriteThenClose(pipe, written);
    const std::vector<uint8_t> read = reader.Take();
    writer.join();
    EXPECT_EQ(read, written);
    if (read.size() < kLayout.ByteCount()) {
        EXPECT_THROW(PictureFromKWinPixels(kLayout, read), std::runtime_error);
        return;
    }
    const Bitmap32 shot = PictureFromKWinPixels(kLayout, read);
    ASSERT_EQ(shot.Width(), int(kLayout.width));
    ASSERT_EQ(shot.Height(), int(kLayout.height));
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const uint8_t* pixel = picture.data() + size_t(y) * kLayout.stride + size_t(x) * 4;
            ASSERT_EQ(shot.Row(y)[x], MakeColor32(pixel[2], pixel[1], pixel[0]))
                << "at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(KWinPipeReader, KWinPipeWrites,
                         testing::Values(WrittenCase{"WholePicture", kLayout.ByteCount()},
                                         WrittenCase{"ShortByOneByte", kLayout.ByteCount() - 1},
                                         WrittenCase{"ClosedHalfway", kLayout.ByteCount() / 2},
                                         WrittenCase{"ClosedBeforeAnyByte", 0}),
                         [](const auto& info) { return info.param.name; });

TEST(KWinPipeReader, APipeLeftSilentFailsTheShot) {
    Pipe pipe;
    KWinPipeReader reader(pipe.ends[0], 50ms);
    ASSERT_EQ(write(pipe.ends[1], "some", 4), 4);
    EXPECT_THROW(reader.Take(), std::runtime_error);
}

TEST(KWinPipeReader, ACancelEndsTheReadWhileTheWriterKeepsThePipeOpen) {
    Pipe pipe;
    KWinPipeReader reader(pipe.ends[0], 1h);  // only the cancel ends this read
    ASSERT_EQ(write(pipe.ends[1], "some", 4), 4);
    reader.Cancel();
    EXPECT_THROW(reader.Take(), std::runtime_error);
}

TEST(KWinPipeReader, GoesWhileTheWriterIsStillWriting) {
    Pipe pipe;
    std::thread writer;
    {
        KWinPipeReader reader(pipe.ends[0]);
        writer = WriteThenClose(pipe, PictureBytes());
    }
    writer.join();  // its writes fail once the reader has closed the read end
}

}  // namespace
