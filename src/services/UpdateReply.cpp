/*
 * Builds the address for the update check and turns the reply into an outcome. EvaluateReply goes
 * from the way the request ended to the status and then to the body, which must be exactly "-" or
 * pass IsDownloadAddress. That test splits the text into scheme, authority and tail and checks
 * each part by fixed ASCII ranges, whatever the locale.
 */
#include "services/UpdateReply.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

constexpr std::string_view kUpdatePath = "/update/pmds/";
constexpr std::string_view kReleaseCode = "5";
constexpr std::string_view kCurrentVersionReply = "-";
constexpr std::string_view kHttpScheme = "http://";

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Dot-separated labels of letters, digits and inner hyphens.
bool IsHostName(std::string_view host) {
    if (host.empty()) return false;
    size_t start = 0;
    while (true) {
        // Without a further dot, min turns npos into the end of the text, so the last label is
        // checked like the others. In "a." the second label starts at 2, is empty and fails.
        const size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(),
                         [](char c) { return IsAsciiLetterOrDigit(c) || c == '-'; }))
            return false;
        if (dot == host.size()) return true;
        start = dot + 1;
    }
}

bool IsPort(std::string_view port) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must use up the whole text, so "80x" fails. The length limit refuses padded forms
    // such as "000080", whose value alone would pass.
    return error == std::errc() && end == port.data() + port.size() && port.size() <= 5 &&
           value >= 1 && value <= 65535;
}

bool IsAuthority(std::string_view authority) {
    const size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return IsHostName(authority);
    return IsHostName(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
}

// Path, query and fragment: unreserved and reserved URL characters, and %HH escapes.
bool IsUrlTail(std::string_view tail) {
    static constexpr std::string_view kMarks = "-._~!$&'()*+,;=:@/?#";
    for (size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (c == '%') {
            // In "a%4" the percent sign is at 1 and 1 + 2 reaches the size 3, so the text is
            // refused before a read past its end.
            if (i + 2 >= tail.size() || !IsHexDigit(tail[i + 1]) || !IsHexDigit(tail[i + 2]))
                return false;
            i += 2;
        } else if (!IsAsciiLetterOrDigit(c) && kMarks.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string UpdateAddress(std::string_view webSiteAddress) {
    std::string address(webSiteAddress);
    address += kUpdatePath;
    address += kReleaseCode;
    return address;
}

bool IsDownloadAddress(std::string_view text) {
    if (!text.starts_with(kHttpScheme)) return false;
    const std::string_view rest = text.substr(kHttpScheme.size());
    const size_t tailStart = std::min(rest.find_first_of("/?#"), rest.size());
    return IsAuthority(rest.substr(0, tailStart)) && IsUrlTail(rest.substr(tailStart));
}

UpdateOutcome EvaluateReply(const HttpReply& reply) {
    switch (reply.result) {
        case HttpReply::Result::Cancelled:
            return UpdateOutcome::NoMessage;
        case HttpReply::Result::Failed:
            return UpdateOutcome::ConnectionFailed;
        case HttpReply::Result::Received:
            break;
    }
    const long status = reply.statusCode;
    // 401 and 407 fall through to the next line and show nothing.
    if (status >= 400 && status != 401 && status != 407) return UpdateOutcome::ConnectionFailed;
    if (status != 200) return UpdateOutcome::NoMessage;
    // Must come before the body tests: an address cut at the limit could still look well formed.
    if (reply.bodyTooLong) return UpdateOutcome::BadReply;
    if (reply.body == kCurrentVersionReply) return UpdateOutcome::CurrentVersion;
    if (IsDownloadAddress(reply.body)) return UpdateOutcome::NewVersion;
    return UpdateOutcome::BadReply;
}
