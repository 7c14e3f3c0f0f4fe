#pragma once

#include <string>

// The message a second start sends to the running instance: show yourself.
inline constexpr char kShowWindowMessage[] = "show\n";
inline constexpr char kHandledReply[] = "done\n";

// Whether the message bytes received so far are the show message, a prefix of it,
// or something else; what a client may send is no more than this.
enum class MessageState { Complete, Incomplete, Invalid };
MessageState ClassifyHandOverMessage(const std::string& received);
