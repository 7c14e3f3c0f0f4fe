/*
 * Builds a throwaway desktop session in a temporary folder, starts KWin in it under a private bus,
 * and tears both down again. Start writes the configuration and a session script, launches KWin
 * and waits for the script to publish the session's variables in a file, which then join
 * environment_. Inside wraps a command with that environment and user, and both Run and the KWin
 * launch go through it. A failure is recorded in failure_ for the caller to check. Stop asks the
 * script to end through another file and then clears up processes that remain.
 */
#include "KWinTestSession.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// CI runs the tests as root, and neither XWayland nor the portals run well as root.
constexpr char kTestUser[] = "pmds-wltest";

// An empty name means that commands run as the current user; Inside and GiveTo both read it that
// way. The account is created only if missing and stays for later runs.
std::string EnsureTestUser() {
    if (getuid() != 0) return {};
    if (!getpwnam(kTestUser))
        RunCommand({"useradd", "--no-create-home", "-s", "/bin/sh", kTestUser});
    return kTestUser;
}

void GiveTo(const std::string& user, const std::string& path) {
    if (!user.empty()) RunCommand({"chown", "-R", user, path});
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The session's own script: tells the bus and the test its environment, then lives until
// told to end, and KWin ends with it.
constexpr char kSessionScript[] = R"sh(#!/bin/sh
# the services the bus starts (the portals) reach the display too
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP \
  XDG_SESSION_TYPE XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DATA_DIRS
env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS)=' > "$XDG_RUNTIME_DIR/env.part"
mv "$XDG_RUNTIME_DIR/env.part" "$XDG_RUNTIME_DIR/env"
while [ ! -e "$XDG_RUNTIME_DIR/stop" ]; do sleep 0.1; done
)sh";

}  // namespace

KWinTestSession::KWinTestSession(const Options& options) {
    char folder[] = "/tmp/pmds-kwin-XXXXXX";
    if (!mkdtemp(folder)) {
        failure_ = "no folder for the session";
        return;
    }
    // Set only once the folder exists, so an empty runtime_ tells Stop that nothing was started.
    runtime_ = folder;
    user_ = EnsureTestUser();
    Start(options);
}

KWinTestSession::~KWinTestSession() {
    Stop();
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
}

// The order matters: the user switch comes first, then env -i drops the inherited variables, then
// the session's own are set, and the command comes last. The test's own DISPLAY or bus address
// therefore cannot leak in.
std::vector<std::string> KWinTestSession::Inside(const std::vector<std::string>& argv) const {
    std::vector<std::string> inside;
    if (!user_.empty()) inside = {"runuser", "-u", user_, "--"};
    inside.push_back("env");
    inside.push_back("-i");
    inside.insert(inside.end(), environment_.begin(), environment_.end());
    inside.insert(inside.end(), argv.begin(), argv.end());
    return inside;
}

CommandResult KWinTestSession::Run(const std::vector<std::string>& argv,
                                   std::chrono::milliseconds timeout) const {
    return RunCommand(Inside(argv), timeout);
}

void KWinTestSession::Start(const Options& options) {
    for (const char* sub : {"config", "data", "cache", "home"})
        fs::create_directories(runtime_ + "/" + sub);
    // Debian's kwin_wayland carries a file capability that a container's bounding set can
    // lack, and then it cannot run at all; a copy carries none.
    fs::copy_file("/usr/bin/kwin_wayland", runtime_ + "/kwin_wayland");
    // The temporary stream closes at the end of the statement, so the file is complete before KWin
    // starts. The same holds for the script below.
    std::ofstream(runtime_ + "/config/kwinrc") << options.kwinConfig;
    const std::string script = runtime_ + "/session.sh";
    std::ofstream(script) << kSessionScript;
    fs::permissions(script, fs::perms::owner_all);
    // A runtime folder must be open to its owner alone.
    chmod(runtime_.c_str(), 0700);
    // Comes after all the files above are written, so that the recursive change of owner covers
    // them too.
    GiveTo(user_, runtime_);

    std::string dataDirs;
    // Each folder brings its own colon, so "/a" and "/b" give "/a:/b:/usr/local/share:/usr/share",
    // and no folders leave no stray colon in front.
    for (const std::string& folder : options.dataFolders) dataDirs += folder + ":";
    environment_ = {"HOME=" + runtime_ + "/home",
                    "PATH=/usr/local/bin:/usr/bin:/bin",
                    "LANG=C.UTF-8",
                    "XDG_RUNTIME_DIR=" + runtime_,
                    "XDG_CONFIG_HOME=" + runtime_ + "/config",
                    "XDG_DATA_HOME=" + runtime_ + "/data",
                    "XDG_CACHE_HOME=" + runtime_ + "/cache",
                    "XDG_DATA_DIRS=" + dataDirs + "/usr/local/share:/usr/share",
                    "XDG_SESSION_TYPE=wayland",
                    "XDG_CURRENT_DESKTOP=KDE",
                    "KDE_FULL_SESSION=true",
                    "KDE_SESSION_VERSION=5"};
    // The process id keeps apart the socket names of test programs that run at the same time.
    const std::string socket = "wayland-pmds-" + std::to_string(getpid());
    ChildProcess::Options logged;
    logged.stdoutPath = runtime_ + "/kwin.log";
    logged.stderrPath = runtime_ + "/kwin.log";
    kwin_ =
        ChildProcess(Inside({"setsid", "dbus-run-session", "--", runtime_ + "/kwin_wayland",
                             "--virtual", "--xwayland", "--width", std::to_string(options.width),
                             "--height", std::to_string(options.height), "--socket", socket,
                             "--no-lockscreen", "--exit-with-session", script}),
                     logged);
    const std::string envFile = runtime_ + "/env";
    // The wait also ends when KWin exits early, so a failed start need not use up the 30 seconds.
    // The file is then checked again to tell the two outcomes apart. The script moves the file
    // into place when it is complete, so its existence means it can be read whole.
    if (!WaitUntil([&] { return fs::exists(envFile) || !kwin_.Running(); }, 30s) ||
        !fs::exists(envFile)) {
        failure_ = "KWin did not start: " + ReadFile(runtime_ + "/kwin.log");
        return;
    }
    // From here on Inside hands out the session's display and bus address; commands wrapped
    // earlier, KWin's own among them, run without these.
    std::istringstream lines(ReadFile(envFile));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) environment_.push_back(line);
    // KWin reads the desktop files that grant its services from the system's service cache.
    Run({"kbuildsycoca5", "--noincremental"}, 60s);
}

void KWinTestSession::Stop() {
    if (runtime_.empty()) return;
    // Creating the file is the whole signal: the script's loop sees it and ends, and KWin exits
    // with its session. KWin is stopped by force only if that takes more than 15 seconds.
    std::ofstream(runtime_ + "/stop");
    if (kwin_.Running() && !kwin_.Wait(15s)) kwin_.Stop();
    EndLeftovers();
}

// What the session started and left behind (XWayland, the portals, kded) carries its
// runtime folder in its environment: ended by process id.
void KWinTestSession::EndLeftovers() const {
    const std::string mark = "XDG_RUNTIME_DIR=" + runtime_;
    // The first round asks with SIGTERM, and the second searches again and uses SIGKILL on what is
    // still there. Each round waits up to 2 seconds for the processes to go.
    for (int round = 0; round < 2; ++round) {
        std::vector<pid_t> left;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            // Only the entries of /proc with purely numeric names are processes.
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string environ = ReadFile(entry.path().string() + "/environ");
            std::istringstream vars(environ);
            // Variables in environ are separated by zero bytes. The whole entry is compared, so a
            // longer path that merely begins with this folder does not match. A file that cannot
            // be read gives no entries, and that process is passed over.
            for (std::string var; std::getline(vars, var, '\0');)
                if (var == mark) left.push_back(std::stoi(name));
        }
        for (pid_t pid : left) kill(pid, round == 0 ? SIGTERM : SIGKILL);
        if (left.empty()) return;
        WaitUntil(
            [&] {
                // Signal 0 delivers nothing and only tests whether the process can be signalled.
                for (pid_t pid : left)
                    if (kill(pid, 0) == 0) return false;
                return true;
            },
            2s);
    }
}
