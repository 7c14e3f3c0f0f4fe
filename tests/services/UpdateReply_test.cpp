/*
 * Checks, without any network, the three decisions behind the update check: which address to ask,
 * whether a text may be opened as a download address, and what a finished HTTP request means for
 * the user. The last two are tables of rows, each with an input and its expected result. They
 * build on each other, since a reply counts as a new version only if its body passes as a download
 * address. Replies are put together by two small helpers, one for requests that got an answer and
 * one for those that ended without.
 */
#include "services/UpdateReply.h"

#include <gtest/gtest.h>

namespace {

// The base address is given without a slash at the end; the joined path brings its own.
TEST(UpdateAddressTest, AppendsTheUpdateFolderAndReleaseCode) {
    EXPECT_EQ(UpdateAddress("http://www.example.org"), "http://www.example.org/update/pmds/5");
}

struct AddressRow {
    const char* name;
    std::string text;
    bool accepted;
};

class DownloadAddressTest : public testing::TestWithParam<AddressRow> {};

// The text is printed on failure, because the row name alone does not show which characters were
// refused.
TEST_P(DownloadAddressTest, AcceptsOnlyOnePlainHttpAddress) {
    EXPECT_EQ(IsDownloadAddress(GetParam().text), GetParam().accepted) << GetParam().text;
}

// The whole text must be one http address, since it is handed to the shell to open. That is why
// white space, control bytes, quotes, angle brackets and user names are refused wherever they
// stand. NulByte passes the length 21, 19 for the address plus the zero and the x, as the string
// would otherwise end at the zero and look valid. Ports run from 1 to 65535, so both 0 and 65536
// fail, and a percent sign needs two hex digits after it: %20 passes, %2 and %zz do not.
INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadAddressTest,
    testing::Values(AddressRow{"HostOnly", "http://example.org", true},
                    AddressRow{"HostAndPath", "http://example.org/download/pmds-2.02.html", true},
                    AddressRow{"PortQueryFragment",
                               "http://dl.example.org:8080/get?v=2.02&os=linux#top", true},
                    AddressRow{"IPv4", "http://127.0.0.1/x", true},
                    AddressRow{"PercentEscape", "http://example.org/a%20b", true},
                    AddressRow{"SubDelimsInPath", "http://example.org/a;b=c/(d)~e!*+,$'", true},
                    AddressRow{"SchemeOnly", "http://", false},
                    AddressRow{"CapitalScheme", "HTTP://example.org/", false},
                    AddressRow{"SecureScheme", "https://example.org/", false},
                    AddressRow{"OtherScheme", "javascript:alert(1)", false},
                    AddressRow{"LeadingSpace", " http://example.org/", false},
                    AddressRow{"TrailingLineBreak", "http://example.org/\n", false},
                    AddressRow{"CarriageReturn", "http://example.org/\r", false},
                    AddressRow{"InnerSpace", "http://example.org/a b", false},
                    AddressRow{"TwoAddresses", "http://example.org/ http://other.example/", false},
                    AddressRow{"Tab", "http://example.org/\tx", false},
                    AddressRow{"NulByte", std::string("http://example.org/\0x", 21), false},
                    AddressRow{"Escape", "http://example.org/\x1b[31m", false},
                    AddressRow{"Delete", "http://example.org/\x7f", false},
                    AddressRow{"NonAscii", "http://example.org/\xc3\xa4", false},
                    AddressRow{"UserInfo", "http://user@example.org/", false},
                    AddressRow{"EmptyHostWithPath", "http:///etc/passwd", false},
                    AddressRow{"EmptyLabel", "http://example..org/", false},
                    AddressRow{"HyphenAtLabelStart", "http://-example.org/", false},
                    AddressRow{"UnderscoreInHost", "http://ex_ample.org/", false},
                    AddressRow{"PortZero", "http://example.org:0/", false},
                    AddressRow{"PortTooLarge", "http://example.org:65536/", false},
                    AddressRow{"PortNotNumber", "http://example.org:http/", false},
                    AddressRow{"EmptyPort", "http://example.org:/", false},
                    AddressRow{"Ipv6Literal", "http://[::1]/", false},
                    AddressRow{"BrokenEscape", "http://example.org/%2", false},
                    AddressRow{"NonHexEscape", "http://example.org/%zz", false},
                    AddressRow{"Backslash", "http://example.org\\@evil.example/", false},
                    AddressRow{"Quote", "http://example.org/\"onload", false},
                    AddressRow{"AngleBracket", "http://example.org/<b>", false}),
    [](const auto& info) { return std::string(info.param.name); });

// One finished request and the outcome it must lead to.
struct ReplyRow {
    const char* name;
    HttpReply reply;
    UpdateOutcome outcome;
};

// Builds a reply that did arrive. With tooLong set, body stands for the part kept before the limit
// cut it off.
HttpReply Received(long status, std::string body, bool tooLong = false) {
    HttpReply reply;
    reply.result = HttpReply::Result::Received;
    reply.statusCode = status;
    reply.body = std::move(body);
    reply.bodyTooLong = tooLong;
    return reply;
}

// Builds a request that ended without an answer; status and body keep their defaults, so the
// outcome has to follow from the result alone.
HttpReply Ended(HttpReply::Result result) {
    HttpReply reply;
    reply.result = result;
    return reply;
}

class EvaluateReplyTest : public testing::TestWithParam<ReplyRow> {};

TEST_P(EvaluateReplyTest, GivesTheOutcomeOfTheRow) {
    EXPECT_EQ(EvaluateReply(GetParam().reply), GetParam().outcome);
}

// The result is judged first, then the status, and the body only for 200. So 203 with "-" gives no
// message although the same body at 200 means the current version, and a cut 404 is still a failed
// connection. At 200 a cut body is always bad, even when the part that was kept reads "-" or looks
// like a full address, because the rest is unknown. Of the 4xx codes in the table, 401 and 407
// stay silent while 400 and 404 report a failed connection. Failed gives a message, Cancelled does
// not.
INSTANTIATE_TEST_SUITE_P(
    Rows, EvaluateReplyTest,
    testing::Values(
        ReplyRow{"Hyphen", Received(200, "-"), UpdateOutcome::CurrentVersion},
        ReplyRow{"Address", Received(200, "http://example.org/new"), UpdateOutcome::NewVersion},
        ReplyRow{"HyphenLineBreak", Received(200, "-\n"), UpdateOutcome::BadReply},
        ReplyRow{"HyphenCrLf", Received(200, "-\r\n"), UpdateOutcome::BadReply},
        ReplyRow{"TwoHyphens", Received(200, "--"), UpdateOutcome::BadReply},
        ReplyRow{"Empty", Received(200, ""), UpdateOutcome::BadReply},
        ReplyRow{"ShortPrefix", Received(200, "http:/"), UpdateOutcome::BadReply},
        ReplyRow{"Text", Received(200, "<html>moved</html>"), UpdateOutcome::BadReply},
        ReplyRow{"AddressWithLineBreak", Received(200, "http://example.org/\n"),
                 UpdateOutcome::BadReply},
        ReplyRow{"SecureAddress", Received(200, "https://example.org/"), UpdateOutcome::BadReply},
        ReplyRow{"CutHyphen", Received(200, "-", true), UpdateOutcome::BadReply},
        ReplyRow{"CutAddress", Received(200, "http://example.org/aaaa", true),
                 UpdateOutcome::BadReply},
        ReplyRow{"NoContent", Received(204, ""), UpdateOutcome::NoMessage},
        ReplyRow{"Unauthorized", Received(401, "-"), UpdateOutcome::NoMessage},
        ReplyRow{"ProxyAuthentication", Received(407, "-"), UpdateOutcome::NoMessage},
        ReplyRow{"UnfollowedRedirect", Received(302, ""), UpdateOutcome::NoMessage},
        ReplyRow{"OtherSuccess", Received(203, "-"), UpdateOutcome::NoMessage},
        ReplyRow{"BadRequest", Received(400, "-"), UpdateOutcome::ConnectionFailed},
        ReplyRow{"NotFound", Received(404, "-"), UpdateOutcome::ConnectionFailed},
        ReplyRow{"CutNotFound", Received(404, "x", true), UpdateOutcome::ConnectionFailed},
        ReplyRow{"ServerError", Received(500, ""), UpdateOutcome::ConnectionFailed},
        ReplyRow{"Unavailable", Received(503, "-"), UpdateOutcome::ConnectionFailed},
        ReplyRow{"Failed", Ended(HttpReply::Result::Failed), UpdateOutcome::ConnectionFailed},
        ReplyRow{"Cancelled", Ended(HttpReply::Result::Cancelled), UpdateOutcome::NoMessage}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
