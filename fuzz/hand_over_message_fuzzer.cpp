// What a client sends to the running instance's socket, in pieces as they arrive. The
// server peeks at most one byte past the show message after each piece; it must show
// the window only for exactly "show\n", keep waiting only while the bytes are a proper
// prefix of it, and drop the client on anything else, without ever looking further.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "platform/HandOverMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string expected = kShowWindowMessage;
    const size_t peekLimit = expected.size() + 1;
    std::string received;
    while (input.remaining_bytes() > 0) {
        const size_t piece = input.ConsumeIntegralInRange<size_t>(1, 64);
        received += input.ConsumeBytesAsString(piece);
        const std::string peeked = received.substr(0, peekLimit);
        switch (ClassifyHandOverMessage(peeked)) {
            case MessageState::Complete:
                FUZZ_CHECK(peeked == expected);
                FUZZ_CHECK(received == expected);
                return 0;
            case MessageState::Incomplete:
                FUZZ_CHECK(peeked.size() < expected.size());
                FUZZ_CHECK(expected.starts_with(peeked));
                break;
            case MessageState::Invalid:
                FUZZ_CHECK(peeked != expected && !expected.starts_with(peeked));
                return 0;
        }
    }
    return 0;
}
