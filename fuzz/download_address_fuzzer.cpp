// The download address the browser is given. Whatever IsDownloadAddress accepts must be
// one plain http address: the scheme, a host of letters, digits, dots and hyphens, an
// optional port 1 ... 65535, and a tail of URL characters only, with no user name, no
// white space, no control or non-ASCII byte and no malformed percent escape.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "FuzzSupport.h"
#include "services/UpdateReply.h"

namespace {

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool IsLetterOrDigit(unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; }

// The address split the simplest way, to hold the accepted text against.
bool LooksLikePlainHttpAddress(std::string_view text) {
    constexpr std::string_view scheme = "http://";
    if (!text.starts_with(scheme)) return false;
    text.remove_prefix(scheme.size());
    const size_t tailStart = std::min(text.find_first_of("/?#"), text.size());
    const std::string_view authority = text.substr(0, tailStart);
    const std::string_view tail = text.substr(tailStart);
    if (authority.find('@') != std::string_view::npos) return false;
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    if (!std::all_of(host.begin(), host.end(),
                     [](unsigned char c) { return IsLetterOrDigit(c) || c == '.' || c == '-'; }))
        return false;
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        const long value = std::stol(std::string(port));
        if (value < 1 || value > 65535) return false;
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        const unsigned char c = tail[i];
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
            c == '`' || c == '{' || c == '|' || c == '}' || c == '[' || c == ']')
            return false;
        if (c == '%' && (i + 2 >= tail.size() || !std::isxdigit(Byte(tail[i + 1])) ||
                         !std::isxdigit(Byte(tail[i + 2]))))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (IsDownloadAddress(text)) FUZZ_CHECK(LooksLikePlainHttpAddress(text));
    return 0;
}
