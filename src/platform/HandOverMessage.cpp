#include "platform/HandOverMessage.h"

MessageState ClassifyHandOverMessage(const std::string& received) {
    const std::string expected = kShowWindowMessage;
    if (received == expected) return MessageState::Complete;
    if (received.size() < expected.size() && expected.compare(0, received.size(), received) == 0)
        return MessageState::Incomplete;
    return MessageState::Invalid;
}
