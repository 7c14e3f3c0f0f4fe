// What a client sends to the running instance's socket, in pieces as they arrive. The
// server peeks at most one byte past the longest message after each piece; it must act
// only on exactly one of the messages, keep waiting only while the bytes are a proper
// prefix of one, and drop the client on anything else, without ever looking further.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/HandOverMessage.h"

namespace {

const std::vector<std::string>& Messages() {
    static const std::vector<std::string> messages = [] {
        std::vector<std::string> all;
        for (HandOverRequest request :
             {HandOverRequest::Show, HandOverRequest::CaptureScreen, HandOverRequest::CaptureWindow,
              HandOverRequest::CaptureActive})
            all.emplace_back(HandOverMessageOf(request));
        return all;
    }();
    return messages;
}

bool IsMessage(const std::string& bytes) {
    for (const std::string& message : Messages())
        if (bytes == message) return true;
    return false;
}

bool IsProperPrefix(const std::string& bytes) {
    for (const std::string& message : Messages())
        if (bytes.size() < message.size() && message.starts_with(bytes)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const size_t peekLimit = LongestHandOverMessage() + 1;
    std::string received;
    while (input.remaining_bytes() > 0) {
        const size_t piece = input.ConsumeIntegralInRange<size_t>(1, 64);
        received += input.ConsumeBytesAsString(piece);
        const std::string peeked = received.substr(0, peekLimit);
        switch (ClassifyHandOverMessage(peeked)) {
            case MessageState::Complete:
                FUZZ_CHECK(IsMessage(peeked));
                FUZZ_CHECK(received == peeked);
                FUZZ_CHECK(HandOverMessageOf(HandOverRequestOf(peeked)) == peeked);
                return 0;
            case MessageState::Incomplete:
                FUZZ_CHECK(IsProperPrefix(peeked));
                break;
            case MessageState::Invalid:
                FUZZ_CHECK(!IsMessage(peeked) && !IsProperPrefix(peeked));
                return 0;
        }
    }
    return 0;
}
