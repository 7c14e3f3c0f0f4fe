#pragma once

#include "services/HttpClient.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the update check tells the user.
enum class UpdateOutcome {
    NoMessage,         // a response the check does not evaluate (204, 401, 407, ...)
    CurrentVersion,    // "You have the current version."
    NewVersion,        // the body is the download address to offer
    BadReply,          // "Checking for update failed."
    ConnectionFailed,  // "Checking for update failed. Check your internet connection."
};

// The longest reply the server sends: "-" or a download address.
inline constexpr size_t kMaxUpdateReplyBytes = 4096;

// The address asked: the web site, the update folder and this build's release code.
std::string UpdateAddress(std::string_view webSiteAddress);

// Whether the text is exactly one plain http address that may be handed to the browser:
// "http://", a host name or IPv4 address, an optional port, and an optional path, query
// and fragment of URL characters (percent escapes well formed). No user name, no spaces,
// no control or non-ASCII characters.
bool IsDownloadAddress(std::string_view text);

// The outcome of a finished request. Status 200 is evaluated by its body; 400 and above,
// except 401 and 407, count as a failed connection; any other status shows nothing.
UpdateOutcome EvaluateReply(const HttpReply& reply);
