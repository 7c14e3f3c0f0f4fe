// The running instance's lock and hand-over socket against clients that are not a
// well-behaved second start: another user, a squatter under the socket's name, a
// message of a megabyte and a client that never finishes. The instance keeps running
// and keeps answering real second starts.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The tests find the main window by this class, both when waiting for it to appear and when
// counting how many exist.
constexpr char kWindowClass[] = "TfrmPMDMain";
// Socket and lock are both looked up directly inside the folder that the program gets as
// XDG_RUNTIME_DIR.
constexpr char kSocketName[] = "PelimondScreenShot";
constexpr char kLockName[] = "PelimondScreenShot.lock";

class Connection {
public:
    // A failed connect is not an error here: it is only remembered, and callers ask Connected()
    // before relying on the connection.
    explicit Connection(const std::string& path)
        : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and the copy stops one byte before the end of sun_path, so
        // the path is terminated whatever its length.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Without a limit, a peer that stays connected but stops reading would block send()
        // forever once the socket buffer is full. With it, send() fails after ten seconds and
        // Send() returns its count so far.
        const timeval sendLimit{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    }
    ~Connection() { close(fd_); }
    // The destructor closes the descriptor, so a copy would close the same number twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Connected() const { return connected_; }

    // How many of the bytes went out before the peer closed or the send time ran out.
    size_t Send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes writing to a closed peer an ordinary error; otherwise SIGPIPE
            // would end the whole test binary. A send may take only part of the bytes, so each
            // round goes on from the count already sent.
            const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        return sent;
    }

    // What the peer sends until it closes the connection; nothing when it stays open
    // past the time-out.
    std::optional<std::string> ReadUntilClosed(std::chrono::milliseconds timeout) {
        std::string received;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            pollfd waiting{fd_, POLLIN, 0};
            // Waiting in slices of 50 ms lets the loop look at the deadline again, so a silent
            // peer holds it up by about one slice at most beyond the time-out.
            if (poll(&waiting, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // A close without any answer gives an empty string, which still has a value. That is
            // how has_value() comes to mean "was dropped" in the tests, while the text itself
            // tells whether there was an answer.
            if (n <= 0) return received;  // closed or reset by the peer
            received.append(buffer, static_cast<size_t>(n));
        }
        // Bytes that did arrive are given up here: an answer counts only once the peer has closed.
        return std::nullopt;
    }

private:
    int fd_;
    bool connected_ = false;
};

class HandOverSecurityTest : public testing::Test {
protected:
    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;
    // Kept apart from the runtime folder, so the error files never lie beside the socket and the
    // lock.
    PrivateFolder logs;

    std::string SocketPath() const { return runtime.Path() + "/" + kSocketName; }

    // The program with its standard error in a file of the test.
    ChildProcess Start(const std::string& errorFile) {
        // Returns at once without waiting for a window, which suits a second start that is
        // expected to exit by itself.
        ChildProcess::Options options;
        options.environment = {"DISPLAY=" + desktop.Display(), "XDG_RUNTIME_DIR=" + runtime.Path(),
                               "QT_QPA_PLATFORM=xcb"};
        options.stderrPath = errorFile;
        return ChildProcess({ProgramPath()}, options);
    }

    // Starts the first instance and keeps its window in window_, which HideToTray() and the
    // visibility checks use, so this has to run before them. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    ChildProcess StartAndWait() {
        ChildProcess program = Start(logs.Path() + "/first.err");
        window_ = desktop.WaitForWindowByClass(kWindowClass, 10s).value_or(0);
        EXPECT_NE(window_, 0u) << "the main window did not appear";
        return program;
    }

    // Reads the file afresh at each call, so the first instance's messages can be examined while
    // it is still running.
    std::string ErrorsOf(const std::string& name) {
        std::ifstream in(logs.Path() + "/" + name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // What the instance answers to a well-formed show message.
    std::optional<std::string> AskToShow() {
        // A refused connection and a missing close both end as nullopt. Comparing the result with
        // "done\n" therefore fails for either, as well as for a wrong or empty answer.
        Connection client(SocketPath());
        if (!client.Connected()) return std::nullopt;
        client.Send("show\n");
        return client.ReadUntilClosed(10s);
    }

    // Gives the tests a hidden window to start from, so that a window seen later proves a show
    // request was acted on, and one still hidden proves it was not.
    void HideToTray() {
        desktop.Key("Escape");
        EXPECT_TRUE(WaitUntil([&] { return !desktop.WindowViewable(window_); }, 5s));
    }

    unsigned long window_ = 0;
};

TEST_F(HandOverSecurityTest, AMegabyteMessageIsCutOffAndTheInstanceGoesOn) {
    ChildProcess program = StartAndWait();
    HideToTray();

    Connection flood(SocketPath());
    ASSERT_TRUE(flood.Connected());
    // 1 << 20 is 1,048,576 bytes of 's' with no line end, so the message begins like "show" but
    // never becomes it. How many bytes go out before the drop is recorded but not checked.
    const size_t sent = flood.Send(std::string(1 << 20, 's'));
    EXPECT_TRUE(flood.ReadUntilClosed(10s).has_value()) << "the flooding client is dropped";
    RecordProperty("bytes_taken_of_1MiB", std::to_string(sent));
    // This has to come before AskToShow(), which brings the window up itself.
    EXPECT_FALSE(desktop.WindowViewable(window_)) << "garbage does not show the window";

    EXPECT_EQ(AskToShow(), "done\n");
    EXPECT_TRUE(WaitUntil([&] { return desktop.WindowViewable(window_); }, 5s));
    EXPECT_TRUE(program.Running());
}

TEST_F(HandOverSecurityTest, AClientThatNeverFinishesBlocksNobodyAndIsDropped) {
    ChildProcess program = StartAndWait();
    HideToTray();

    Connection stuck(SocketPath());
    ASSERT_TRUE(stuck.Connected());
    // The first two bytes of "show\n"; the rest never follows and the connection stays open, so
    // the instance is left with an incomplete message.
    stuck.Send("sh");

    ChildProcess second = StartProgram(desktop.Display(), runtime.Path());
    // A second start exits with 1 whether or not it was answered, as the squatter rows show, so
    // the window check after this is what proves that it was heard.
    EXPECT_EQ(second.Wait(10s), 1);
    EXPECT_TRUE(WaitUntil([&] { return desktop.WindowViewable(window_); }, 5s))
        << "the second start was heard while the other client hung";
    EXPECT_TRUE(stuck.ReadUntilClosed(10s).has_value()) << "the unfinished client is dropped";
    EXPECT_TRUE(program.Running());
}

// What a squatter leaves under the socket's name before the instance starts.
struct Squatter {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    bool replaceable;  // else the instance runs on and says that it cannot be reached
    // Called before the instance starts. The second path names an existing file outside the
    // runtime folder, which only the link row uses.
    std::function<void(const std::string& socketPath, const std::string& elsewhere)> plant;
};

class SquatterTest : public HandOverSecurityTest, public testing::WithParamInterface<Squatter> {};

TEST_P(SquatterTest, TheInstanceTakesThePlaceOrSaysItCannotAndTouchesNothingElse) {
    PrivateFolder elsewhere;
    // The victim lies in a folder of its own, so the instance could reach it only by following a
    // planted link.
    const std::string victim = elsewhere.Path() + "/keep";
    std::ofstream(victim) << "not to be touched";
    GetParam().plant(SocketPath(), victim);

    ChildProcess program = StartAndWait();
    // Its errors go to a separate file, because the exit code is 1 in both branches and only the
    // text tells an answered start from an unanswered one.
    ChildProcess second = Start(logs.Path() + "/second.err");
    EXPECT_EQ(second.Wait(10s), 1);
    if (GetParam().replaceable) {
        EXPECT_EQ(AskToShow(), "done\n") << "the instance, not the squatter, answers";
        EXPECT_EQ(ErrorsOf("second.err"), "");
    } else {
        EXPECT_NE(ErrorsOf("first.err").find("a second start cannot reach this one"),
                  std::string::npos)
            << ErrorsOf("first.err");
        EXPECT_NE(ErrorsOf("second.err").find("the running instance did not answer"),
                  std::string::npos)
            << ErrorsOf("second.err");
    }
    // Neither outcome may leave a second main window: the later start gives up even when it cannot
    // reach the first.
    EXPECT_EQ(desktop.FindWindowsByClass(kWindowClass).size(), 1u);

    // If the instance had written through the link or emptied its target, this line would differ.
    std::ifstream kept(victim);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "not to be touched") << "a planted link is not followed";
    EXPECT_TRUE(program.Running());
}

// A socket that some other process listens on and never answers; it lives as long as
// the test binary, like a squatter that stays.
void PlantListeningSocket(const std::string& path, const std::string&) {
    // Static, so the descriptors stay open after the function returns. Closing one would leave
    // only a dead socket file that refuses connections, which is a different case from a live
    // listener.
    static std::vector<int> kept;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections up to the backlog without any accept(), so a client gets
    // connected here and then waits for an answer that never comes.
    ASSERT_EQ(listen(fd, 4), 0);
    kept.push_back(fd);
}

INSTANTIATE_TEST_SUITE_P(Rows, SquatterTest,
                         testing::Values(Squatter{"RegularFile", true,
                                                  [](const std::string& path, const std::string&) {
                                                      std::ofstream(path) << "squatter";
                                                  }},
                                         Squatter{"LinkToAFileElsewhere", true,
                                                  [](const std::string& path,
                                                     const std::string& victim) {
                                                      // The target already exists, so the link leads to a
                                                      // real file whose content the test can check
                                                      // afterwards.
                                                      fs::create_symlink(victim, path);
                                                  }},
                                         Squatter{"ListeningSocket", true, PlantListeningSocket},
                                         Squatter{"FolderWithAFile", false,
                                                  [](const std::string& path, const std::string&) {
                                                      fs::create_directory(path);
                                                      // The file inside keeps the folder from being
                                                      // removed by a plain unlink or rmdir, which is why
                                                      // this row is marked as not replaceable.
                                                      std::ofstream(path + "/inside") << "kept";
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Connections to the socket, opened one after the other as long as each is taken within
// a second, and held until the object goes.
class ConnectionFlood {
public:
    ConnectionFlood(const std::string& path, int count) {
        getrlimit(RLIMIT_NOFILE, &savedLimit_);
        rlimit raised = savedLimit_;
        // Each connection costs the test process a descriptor too, so its soft limit is raised to
        // the hard one. The limit applies to the whole process, and the destructor puts the saved
        // value back.
        raised.rlim_cur = raised.rlim_max;
        setrlimit(RLIMIT_NOFILE, &raised);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // On Linux the send time-out also bounds connect() on a Unix socket, which would otherwise
        // block while the listener's backlog is full.
        const timeval connectLimit{1, 0};
        for (int i = 0; i < count; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectLimit, sizeof connectLimit);
            // Stored before connecting, so that the destructor also closes the socket whose
            // connect fails and ends the loop.
            fds_.push_back(fd);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
        }
    }
    ~ConnectionFlood() {
        for (const int fd : fds_) close(fd);
        setrlimit(RLIMIT_NOFILE, &savedLimit_);
    }
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

private:
    rlimit savedLimit_{};
    std::vector<int> fds_;
};

// Counts the entries of the process's fd folder in /proc, one for each open descriptor. A process
// that has gone or cannot be read counts as 0 instead of throwing.
size_t OpenDescriptorsOf(int pid) {
    std::error_code error;
    const fs::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? 0 : static_cast<size_t>(std::distance(entries, fs::directory_iterator()));
}

TEST_F(HandOverSecurityTest, TheInstanceIsHeardAgainOnceAFloodHasUsedUpItsDescriptors) {
    constexpr int kDescriptorLimit = 1024;
    ChildProcess program = StartAndWait();
    // Sets both the soft and the hard limit of the running instance, so the number of connections
    // needed to exhaust it is known whatever the machine's defaults are.
    ASSERT_EQ(RunCommand({"prlimit", "--pid", std::to_string(program.Pid()),
                          "--nofile=" + std::to_string(kDescriptorLimit) + ":" +
                              std::to_string(kDescriptorLimit)})
                  .exitCode,
              0);
    {
        // 1024 + 76 makes up to 1100 connections, more than the instance can hold under its limit.
        // The enclosing block matters: leaving it closes them all, and only then is the instance
        // asked again.
        const ConnectionFlood flood(SocketPath(), kDescriptorLimit + 76);
        EXPECT_TRUE(WaitUntil(
            [&] {
                // Either sign ends the wait: the instance has reached its limit, or the socket's
                // name has gone from the folder.
                return OpenDescriptorsOf(program.Pid()) >= kDescriptorLimit ||
                       !fs::exists(SocketPath());
            },
            10s));
    }
    // Asked repeatedly, since the instance may need a moment to notice the closed connections;
    // until then AskToShow() gives nullopt or another text.
    EXPECT_TRUE(WaitUntil([&] { return AskToShow() == "done\n"; }, 15s, 200ms))
        << "the instance answers again once the descriptors are free";
    ChildProcess second = Start(logs.Path() + "/second.err");
    EXPECT_EQ(second.Wait(10s), 1);
    EXPECT_EQ(ErrorsOf("second.err"), "");
    EXPECT_TRUE(program.Running());
}

// A second user, made for the test when it runs as root.
std::optional<passwd> OtherUser() {
    // Both adding a user and running a command as that user need root. An empty result, also when
    // the user could not be made, lets the test skip.
    if (getuid() != 0) return std::nullopt;
    const char* name = "pmdsother";
    if (!getpwnam(name)) RunCommand({"useradd", "--no-create-home", "--shell", "/bin/false", name});
    const passwd* user = getpwnam(name);
    return user ? std::optional<passwd>(*user) : std::nullopt;
}

// Run as the other user: tries to take the lock, then to hand over; prints what came
// of each.
constexpr char kOtherUserClient[] = R"(
import fcntl, socket, sys
try:
    fcntl.flock(open(sys.argv[1], "a"), fcntl.LOCK_EX | fcntl.LOCK_NB)
    print("lock taken")
except OSError as e:
    print("lock refused:", e.strerror)
s = socket.socket(socket.AF_UNIX)
s.settimeout(10)
try:
    s.connect(sys.argv[2])
    print("connected")
    s.sendall(b"show\n")
    print("answer:", repr(s.recv(16)))
except OSError as e:
    print("hand-over refused:", e.strerror)
)";

TEST_F(HandOverSecurityTest, AnotherUserNeitherTakesTheLockNorIsHeard) {
    const auto other = OtherUser();
    if (!other) GTEST_SKIP() << "needs root to make a second user";
    ChildProcess program = StartAndWait();
    HideToTray();

    // Even with the folder and the socket opened to everyone, the instance itself
    // checks who is calling.
    fs::permissions(runtime.Path(), fs::perms::others_exec, fs::perm_options::add);
    // Connecting to a Unix socket needs write permission on it. Granting that takes the file
    // system out of the way, so a missing answer must come from the instance's own check.
    fs::permissions(SocketPath(), fs::perms::all, fs::perm_options::add);
    // Python passes what follows the script as sys.argv[1] and sys.argv[2], here the lock and then
    // the socket.
    const CommandResult result =
        RunCommand({"runuser", "-u", other->pw_name, "--", "python3", "-c", kOtherUserClient,
                    runtime.Path() + "/" + kLockName, SocketPath()});
    // The script prints the same words whether opening the lock file or locking it failed, so
    // either kind of refusal passes.
    EXPECT_NE(result.output.find("lock refused"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("connected"), std::string::npos)
        << "the socket itself is open to them: " << result.output;
    EXPECT_EQ(result.output.find("done"), std::string::npos)
        << "the connection is closed unanswered: " << result.output;
    EXPECT_FALSE(desktop.WindowViewable(window_)) << "another user cannot show our window";

    // The same request from the instance's own user still works, so the silence before was about
    // who asked.
    EXPECT_EQ(AskToShow(), "done\n");
    EXPECT_TRUE(program.Running());
}

}  // namespace
