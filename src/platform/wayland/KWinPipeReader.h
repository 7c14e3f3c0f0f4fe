#pragma once

#include "platform/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Reads the pixels KWin writes into a pipe on a thread of its own, from the moment it
// is made, so that KWin may write before, while or after it answers the call that
// handed the pipe over. The read ends when every writer has closed the pipe, when the
// pipe stays silent for longer than the limit, or when it is cancelled; the reader
// cancels a read still running when it goes.
class KWinPipeReader {
public:
    // Takes the pipe's read end over.
    explicit KWinPipeReader(int readEnd,
                            std::chrono::milliseconds silenceLimit = std::chrono::seconds(10));
    ~KWinPipeReader();
    KWinPipeReader(const KWinPipeReader&) = delete;
    KWinPipeReader& operator=(const KWinPipeReader&) = delete;

    // Waits for the read to end and gives every byte written until the writers closed
    // the pipe. Throws std::runtime_error, in words for the user, when the pipe stayed
    // silent, could not be read or the read was cancelled. Once only.
    std::vector<uint8_t> Take();
    // Ends a read still running at once: Take then throws.
    void Cancel();

private:
    void Read();
    void ReadUntilClosed();

    FileDescriptor readEnd_;
    int cancelEnds_[2] = {-1, -1};  // a byte written into [1] wakes the read
    std::chrono::milliseconds silenceLimit_;
    std::vector<uint8_t> bytes_;
    std::string failure_;
    std::thread thread_;
};
