/*
 * Translates between hand-over requests and their text lines. One table serves both directions, so
 * the sender's lookup and the receiver's classification and lookup cannot disagree. Text should be
 * classified as Complete before HandOverRequestOf gets it, since that throws on anything else.
 */
#include "platform/HandOverMessage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace {

struct MessageRow {
    HandOverRequest request;
    const char* message;
};

constexpr MessageRow kMessages[] = {
    {HandOverRequest::Show, "show\n"},
    {HandOverRequest::CaptureScreen, "capture screen\n"},
    {HandOverRequest::CaptureWindow, "capture window\n"},
    {HandOverRequest::CaptureActive, "capture active\n"},
};

}  // namespace

const char* HandOverMessageOf(HandOverRequest request) {
    for (const MessageRow& row : kMessages)
        if (row.request == request) return row.message;
    throw std::logic_error("unknown hand-over request");
}

// A proper prefix only marks the state, and the search goes on for an exact match. Empty input
// begins every message and so is Incomplete; "show\nx" is Invalid, as it matches no row and begins
// none.
MessageState ClassifyHandOverMessage(const std::string& received) {
    MessageState state = MessageState::Invalid;
    for (const MessageRow& row : kMessages) {
        const std::string expected = row.message;
        if (received == expected) return MessageState::Complete;
        if (received.size() < expected.size() &&
            expected.compare(0, received.size(), received) == 0)
            state = MessageState::Incomplete;
    }
    return state;
}

HandOverRequest HandOverRequestOf(const std::string& message) {
    for (const MessageRow& row : kMessages)
        if (message == row.message) return row.request;
    throw std::logic_error("not a hand-over message: " + message);
}

size_t LongestHandOverMessage() {
    // The newline counts: "capture screen\n" gives 15.
    return std::strlen(std::max_element(std::begin(kMessages), std::end(kMessages),
                                        [](const MessageRow& a, const MessageRow& b) {
                                            return std::strlen(a.message) < std::strlen(b.message);
                                        })
                           ->message);
}
