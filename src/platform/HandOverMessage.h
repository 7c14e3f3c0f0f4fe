#pragma once

#include <string>

// What a second start asks of the running instance: to show its window, or to run one
// of the capture commands as its hotkey would (a key binding of the desktop starts the
// program with --capture and no output file).
enum class HandOverRequest { Show, CaptureScreen, CaptureWindow, CaptureActive };

// The message of each request, one line; what a client may send is one of these.
const char* HandOverMessageOf(HandOverRequest request);
inline constexpr char kHandledReply[] = "done\n";

// Whether the message bytes received so far are one of the messages, a prefix of one,
// or something else.
enum class MessageState { Complete, Incomplete, Invalid };
MessageState ClassifyHandOverMessage(const std::string& received);
// The request of a complete message.
HandOverRequest HandOverRequestOf(const std::string& message);
// The length of the longest message.
size_t LongestHandOverMessage();
