/*
 * Runs the update check from end to end against a local HTTP server and compares what the user
 * would have seen and what the shell was asked to open. Each test gives the server a handler that
 * plays one kind of answer, then calls Run, which returns only when the check has ended, so the
 * recorded boxes can be read straight afterwards. Run serves Qt events while it waits; several
 * tests rely on this and use timers to look at, restart or end a check in progress. The last tests
 * leave the check out and drive the HTTP client below it directly.
 */
#include "services/UpdateCheck.h"
#include "FakeMessageBoxes.h"
#include "TestApplication.h"
#include "TestHttpServer.h"
#include "platform/FakeShell.h"
#include "services/HttpClient.h"
#include "services/UpdateReply.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <iterator>

namespace {

using namespace std::chrono_literals;
using Connection = TestHttpServer::Connection;

// These texts carry the prefix that FakeMessageBoxes puts before each message, so a comparison
// checks the kind of box as well as its wording.
constexpr char kCurrentVersion[] = "Information: You have the current version.";
constexpr char kNewVersion[] =
    "Question: There is a new version on the internet. Do you want to download it now?";
constexpr char kBadReply[] = "Error: Checking for update failed.";
constexpr char kNoConnection[] =
    "Error: Checking for update failed. Check your internet connection.";

// Tests with a silent server wait this long in full, so it is kept short; it must still leave time
// for a local reply to arrive.
constexpr auto kShortTimeout = 1500ms;
constexpr size_t kHugeBody = 100u * 1024 * 1024;

// The handler runs after this function has returned, so it captures the status, body and headers
// by copy. Extra headers must bring their own \r\n.
std::function<void(Connection&)> Reply(int status, std::string body, std::string headers = "") {
    return [=](Connection& connection) {
        connection.Send(TestHttpServer::Response(status, body, headers));
    };
}

// Redirects /update/pmds/5 through /hop/1 .. /hop/N-1 to /final, which answers "-".
std::function<void(Connection&)> RedirectChain(int redirects) {
    // With 5 redirects the path goes from the update address to /hop/1, /hop/2, /hop/3, /hop/4 and
    // then /final: five answers of 302 before the 200.
    return [redirects](Connection& connection) {
        const std::string path = connection.Path();
        // Takes the number out of the path, 3 for /hop/3; the update address has no number and
        // counts as hop 0.
        int hop = path.starts_with("/hop/") ? std::stoi(path.substr(5)) : 0;
        if (path == "/final") {
            connection.Send(TestHttpServer::Response(200, "-"));
            return;
        }
        ++hop;
        // At /hop/4 of a chain of 5, hop has become 5, which is no longer below 5, so the next
        // target is /final.
        const std::string next = hop < redirects ? "/hop/" + std::to_string(hop) : "/final";
        connection.Send(TestHttpServer::Response(302, "moved", "Location: " + next + "\r\n"));
    };
}

// Holds the connection open without a byte of reply. The wait is far longer than kShortTimeout, so
// the client's time-out comes first.
void NeverAnswer(Connection& connection) { connection.WaitForClientToClose(60s); }

// A body that keeps coming, a byte at a time, until the client gives up.
void SlowDrip(Connection& connection) {
    // Promises 1000 bytes while the loop sends at most 600, so the reply can never become
    // complete.
    if (!connection.Send("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n")) return;
    for (int i = 0; i < 600; ++i) {
        // A byte arrives about every 100 ms, for up to a minute. The connection is never idle for
        // long, so the check has to limit the whole request and not just the pause between bytes.
        if (!connection.Send("-") || connection.WaitForClientToClose(100ms)) return;
    }
}

class UpdateCheckTest : public testing::Test {
protected:
    // The check waits with Qt timers and events, which need an application object before the first
    // test runs.
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // Runs the check against the server and returns what the user was shown.
    std::vector<std::string> RunCheck(const std::string& base, bool answerYes = false,
                                      std::chrono::milliseconds timeout = kShortTimeout) {
        // The boxes live only for this call, so the list is returned by value. Tests that need the
        // check object itself, to ask whether it is running, build both on their own.
        FakeMessageBoxes boxes(answerYes);
        UpdateCheck check(base, timeout);
        check.Run(boxes, shell);
        return boxes.shown;
    }

    // Belongs to the fixture, so a test can still ask what was opened after RunCheck has returned;
    // gtest makes a new fixture for each test.
    FakeShell shell;
};

// One server behaviour and the exact list of messages it must lead to; an empty list means the
// check ends silently.
struct UpdateRow {
    const char* name;
    std::function<void(Connection&)> server;
    std::vector<std::string> shown;
};

// Adds the row parameter to the fixture, so the rows share RunCheck and the shell with the plain
// tests.
class UpdateCheckRowTest : public UpdateCheckTest, public testing::WithParamInterface<UpdateRow> {};

TEST_P(UpdateCheckRowTest, ShowsTheMessageOfTheRowAndOpensNothing) {
    TestHttpServer server(GetParam().server);
    EXPECT_EQ(RunCheck(server.BaseAddress()), GetParam().shown);
    EXPECT_TRUE(shell.Opened().empty());
}

// A 200 reply must be exactly "-" or a plain lower-case http address; one extra line break already
// makes it a bad reply. Statuses 404 and 500 count as a failed connection even though the body is
// "-", while 204 and 401 show nothing. Five redirects are followed and a sixth is not, and a
// redirect to a file address fails like a lost connection.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateCheckRowTest,
    testing::Values(
        UpdateRow{"Hyphen", Reply(200, "-"), {kCurrentVersion}},
        UpdateRow{"CapitalScheme", Reply(200, "HTTP://dl.example.org/"), {kBadReply}},
        UpdateRow{"SecureScheme", Reply(200, "https://dl.example.org/"), {kBadReply}},
        UpdateRow{"HyphenLineBreak", Reply(200, "-\n"), {kBadReply}},
        UpdateRow{"EmptyBody", Reply(200, ""), {kBadReply}},
        UpdateRow{"AddressThenLineBreak",
                  Reply(200, "http://a.example/\nhttp://b.example/"),
                  {kBadReply}},
        UpdateRow{"ControlCharacter", Reply(200, "http://a.example/\x07"), {kBadReply}},
        UpdateRow{"NotFound", Reply(404, "-"), {kNoConnection}},
        UpdateRow{"ServerError", Reply(500, "-"), {kNoConnection}},
        UpdateRow{"NoContent", Reply(204, ""), {}},
        UpdateRow{"Unauthorized", Reply(401, "-", "WWW-Authenticate: Basic realm=\"x\"\r\n"), {}},
        UpdateRow{"FiveRedirects", RedirectChain(5), {kCurrentVersion}},
        UpdateRow{"SixRedirects", RedirectChain(6), {kNoConnection}},
        UpdateRow{
            "RedirectToFile", Reply(302, "", "Location: file:///etc/passwd\r\n"), {kNoConnection}},
        UpdateRow{"NeverAnswers", NeverAnswer, {kNoConnection}},
        UpdateRow{"SlowDrip", SlowDrip, {kNoConnection}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, SendsOneHttp10GetWithTheUserAgentAndAcceptedTypes) {
    TestHttpServer server(Reply(200, "-"));
    RunCheck(server.BaseAddress());
    const std::vector<std::string> requests = server.Requests();
    // Asserted before requests[0] is read, and also shows that one check sends one request.
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    // The base address has no path; the check appends /update/pmds/5 to it.
    EXPECT_TRUE(request.starts_with("GET /update/pmds/5 HTTP/1.0\r\n")) << request;
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
              std::string::npos)
        << request;
    EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/4.0 (compatible; Pelimond Screen Shot)\r\n"),
              std::string::npos)
        << request;
    EXPECT_NE(
        request.find("\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"),
        std::string::npos)
        << request;
    // Without this header the client does not offer to take a compressed body.
    EXPECT_EQ(request.find("Accept-Encoding"), std::string::npos) << request;
}

TEST_F(UpdateCheckTest, NewVersionAnsweredYesOpensExactlyTheAddress) {
    TestHttpServer server(Reply(200, "http://dl.example.org/pmds/setup-2.02.html"));
    // Answering yes changes only what is opened; the question is the single message in both cases.
    EXPECT_EQ(RunCheck(server.BaseAddress(), true), std::vector<std::string>{kNewVersion});
    EXPECT_EQ(shell.Opened(),
              std::vector<std::string>{"http://dl.example.org/pmds/setup-2.02.html"});
}

TEST_F(UpdateCheckTest, NewVersionAnsweredNoOpensNothing) {
    TestHttpServer server(Reply(200, "http://dl.example.org/pmds/"));
    EXPECT_EQ(RunCheck(server.BaseAddress(), false), std::vector<std::string>{kNewVersion});
    EXPECT_TRUE(shell.Opened().empty());
}

TEST_F(UpdateCheckTest, RedirectionToFtpIsNotFollowed) {
    TestHttpServer ftpTarget(Reply(200, "-"));
    // The ftp address points to a port where a server really listens, so a client that followed it
    // would find something to connect to.
    TestHttpServer server(
        Reply(302, "", "Location: ftp://127.0.0.1:" + std::to_string(ftpTarget.Port()) + "/\r\n"));
    EXPECT_EQ(RunCheck(server.BaseAddress()), std::vector<std::string>{kNoConnection});
    EXPECT_TRUE(ftpTarget.Requests().empty());
}

TEST_F(UpdateCheckTest, SixthRedirectionIsNotRequested) {
    TestHttpServer server(RedirectChain(6));
    RunCheck(server.BaseAddress());
    const std::vector<std::string> requests = server.Requests();
    // The limit is reached with the answer of /hop/5: its 302 names /final, and that would be the
    // sixth redirection.
    EXPECT_EQ(requests.size(), 6u);  // the update address and five hops, not /final
    for (const std::string& request : requests)
        EXPECT_EQ(request.find("GET /final "), std::string::npos);
}

// The client stops reading at the body limit, so the server cannot push the whole
// body: far less than 100 MB leaves it before the connection breaks.
TEST_F(UpdateCheckTest, HugeBodyFailsAfterTheLimitWithoutReadingIt) {
    // Written by the server's handler and read by the test, hence atomic. It is declared before
    // the server so that it outlives the handler that refers to it.
    std::atomic<size_t> sent = 0;
    TestHttpServer server([&sent](Connection& connection) {
        if (!connection.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kHugeBody) +
                             "\r\n\r\n"))
            return;
        // The whole body would take 1600 chunks of 64 KiB. Send fails once the client has closed,
        // which ends the loop, and the failed chunk is not counted.
        const std::string chunk(64 * 1024, 'h');
        while (sent < kHugeBody && connection.Send(chunk)) sent += chunk.size();
    });
    // The status 200 did arrive, so a body over the limit is a bad reply and not a connection
    // failure.
    EXPECT_EQ(RunCheck(server.BaseAddress()), std::vector<std::string>{kBadReply});
    // The bound of 25 MiB is loose on purpose: data that sits in socket buffers counts as sent
    // although the client never read it.
    EXPECT_LT(sent.load(), kHugeBody / 4);
    RecordProperty("bytesSent", std::to_string(sent.load()));
}

// With a time-out of ten minutes, the check can only end because the refusal came back.
TEST_F(UpdateCheckTest, RefusedConnectionFailsWithoutWaitingForTheTimeout) {
    const std::string base = "http://127.0.0.1:" + std::to_string(RefusingPort());
    EXPECT_EQ(RunCheck(base, false, std::chrono::minutes(10)),
              std::vector<std::string>{kNoConnection});
}

TEST_F(UpdateCheckTest, EventsAreServedWhileTheCheckWaits) {
    TestHttpServer server(NeverAnswer);
    FakeMessageBoxes boxes;
    UpdateCheck check(server.BaseAddress(), kShortTimeout);
    bool timerRanDuringCheck = false;
    // Fires only if Run serves events while it waits. If Run blocked, the flag would still be
    // false when it is checked below.
    QTimer::singleShot(50ms, [&] { timerRanDuringCheck = check.Running(); });
    check.Run(boxes, shell);
    EXPECT_TRUE(timerRanDuringCheck);
    EXPECT_FALSE(check.Running());
    // A timer left active would fire after the check has ended.
    EXPECT_FALSE(check.timeoutTimer->isActive());
}

TEST_F(UpdateCheckTest, SecondStartWhileRunningIsIgnored) {
    TestHttpServer server(NeverAnswer);
    FakeMessageBoxes boxes;
    UpdateCheck check(server.BaseAddress(), kShortTimeout);
    // Starts with a dummy entry so that an empty list proves two things: the timer did run, and
    // the second Run returned before any message was shown.
    std::vector<std::string> shownBySecondStart{"not run"};
    QTimer::singleShot(100ms, [&] {
        // Called from within the first Run, while that one waits. It must return at once and leave
        // the first check undisturbed.
        check.Run(boxes, shell);
        shownBySecondStart = boxes.shown;
    });
    check.Run(boxes, shell);
    EXPECT_TRUE(shownBySecondStart.empty());
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kNoConnection});
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, CheckCanRunAgainAfterATimeout) {
    // Selects the server's behaviour per connection: silent for the first check, then a normal
    // reply once the test has set it.
    bool answer = false;
    TestHttpServer server([&answer](Connection& connection) {
        if (answer)
            connection.Send(TestHttpServer::Response(200, "-"));
        else
            NeverAnswer(connection);
    });
    FakeMessageBoxes boxes;
    UpdateCheck check(server.BaseAddress(), kShortTimeout);
    check.Run(boxes, shell);
    answer = true;
    check.Run(boxes, shell);
    // Both runs record into the same boxes, so the time-out's message comes first and the second
    // result follows it.
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{kNoConnection, kCurrentVersion}));
}

// Closing the main window quits the application, which ends the wait; the check then
// says nothing.
TEST_F(UpdateCheckTest, QuittingDuringTheCheckShowsNothing) {
    TestHttpServer server(NeverAnswer);
    FakeMessageBoxes boxes;
    UpdateCheck check(server.BaseAddress(), std::chrono::minutes(10));
    bool returned = false;
    // Queued so that Run starts inside exec below and waits within the application's own event
    // loop, as it would after a click.
    QTimer::singleShot(0, [&] {
        check.Run(boxes, shell);
        returned = true;
    });
    // With a time-out of ten minutes, this quit is what ends the wait.
    QTimer::singleShot(200ms, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // Run has to unwind before exec can return, so the flag is set by now.
    EXPECT_TRUE(returned);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(check.timeoutTimer->isActive());
}

// Without the threaded resolver a name lookup could outlast the time-out.
TEST(HttpClientTest, CurlResolvesNamesOnAThreadOfItsOwn) {
    // Asks the libcurl loaded at run time, which may be built differently from the headers used to
    // compile.
    EXPECT_TRUE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS);
}

TEST(HttpClientTest, AbortEndsTheWaitingGetAtOnce) {
    EnsureTestApplication();
    TestHttpServer server(NeverAnswer);
    HttpClient client;
    bool requestDone = false;
    QObject::connect(&client, &HttpClient::RequestDone, [&] { requestDone = true; });
    // Get has not returned when this fires, so it too must serve events while it waits.
    QTimer::singleShot(100ms, [&] { client.Abort(); });
    HttpRequest request;
    request.url = server.BaseAddress() + "/";
    request.timeout = std::chrono::minutes(10);
    const HttpReply reply = client.Get(request);
    // An abort is reported as Failed; RequestDone is still emitted, and the client is free again
    // afterwards.
    EXPECT_EQ(reply.result, HttpReply::Result::Failed);
    EXPECT_TRUE(requestDone);
    EXPECT_FALSE(client.Busy());
}

// Linux lists one directory per thread under /proc/self/task, so the number of entries is the
// number of threads.
size_t ThreadsOfThisProcess() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
}

// A worker still running when the program exits races the TLS library's exit-time cleanup.
TEST(HttpClientTest, AnAbortedGetLeavesNoThreadRunningOnceTheClientIsGone) {
    EnsureTestApplication();
    TestHttpServer server(NeverAnswer);
    // Counted after the server has started, so that threads it has started by then do not look
    // like leftovers of the client.
    const size_t threadsBefore = ThreadsOfThisProcess();
    {
        // The inner scope destroys the client before the second count; its destructor must not
        // leave a worker behind.
        HttpClient client;
        QTimer::singleShot(100ms, [&] { client.Abort(); });
        HttpRequest request;
        request.url = server.BaseAddress() + "/";
        request.timeout = std::chrono::minutes(10);
        client.Get(request);
    }
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
}

TEST(HttpClientTest, BodyIsCutAtTheLimit) {
    TestHttpServer server(Reply(200, std::string(5000, 'x')));
    HttpRequest request;
    request.url = server.BaseAddress() + "/";
    request.maxBodyBytes = 4096;
    // PerformGet runs in the calling thread and takes the abort flag by hand; here it stays false
    // throughout.
    const std::atomic<bool> abort = false;
    const HttpReply reply = PerformGet(request, abort);
    EXPECT_EQ(reply.result, HttpReply::Result::Received);
    EXPECT_EQ(reply.statusCode, 200);
    // Reaching the limit is no failure at this level: the result is Received with the first 4096
    // of the 5000 bytes, and this flag tells the caller that the body was cut.
    EXPECT_TRUE(reply.bodyTooLong);
    EXPECT_EQ(reply.body, std::string(4096, 'x'));
}

TEST(HttpClientTest, BodyAtTheLimitIsWhole) {
    TestHttpServer server(Reply(200, std::string(4096, 'x')));
    HttpRequest request;
    request.url = server.BaseAddress() + "/";
    request.maxBodyBytes = 4096;
    const std::atomic<bool> abort = false;
    const HttpReply reply = PerformGet(request, abort);
    EXPECT_EQ(reply.result, HttpReply::Result::Received);
    // Exactly 4096 bytes are still whole. Together with the test above this sets the edge: the
    // flag means more than the limit, not equal to it.
    EXPECT_FALSE(reply.bodyTooLong);
    EXPECT_EQ(reply.body.size(), 4096u);
}

}  // namespace
