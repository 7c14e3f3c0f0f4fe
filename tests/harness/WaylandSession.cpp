#include "WaylandSession.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kTestUser[] = "pmds-wayland";
constexpr auto kStartLimit = 30s;
constexpr auto kStopLimit = 15s;

// A user id without a passwd entry gives an empty name rather than a failure.
std::string SessionUser(bool switched) {
    if (switched) return kTestUser;
    const passwd* self = getpwuid(geteuid());
    return self ? self->pw_name : "";
}

// Without PATH nothing is found. Empty PATH entries, which a shell would read as the current
// folder, are skipped.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

std::vector<std::string> ToolsOf(WaylandSession::Compositor compositor) {
    std::vector<std::string> tools = {"Xwayland", "pipewire", "dbus-run-session", "xdpyinfo"};
    switch (compositor) {
        case WaylandSession::Compositor::Sway:
            tools.insert(tools.end(),
                         {"sway", "swaymsg", "grim", "wtype", "xdotool", "foot", "wl-paste"});
            break;
        case WaylandSession::Compositor::KWin:
            tools.insert(tools.end(), {"kwin_wayland", "wl-paste"});
            break;
        case WaylandSession::Compositor::Gnome:
            tools.insert(tools.end(), {"gnome-shell", "gdbus", "wl-paste"});
            break;
    }
    return tools;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as "", so an error message can be built from a log that was
// never written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void EnsureTestUser() {
    if (getpwnam(kTestUser)) return;
    const CommandResult made =
        RunCommand({"useradd", "--create-home", "--shell", "/bin/sh", kTestUser});
    // A failed useradd is accepted when the user exists by now, for instance because another
    // process made it after the first check.
    if (made.exitCode != 0 && !getpwnam(kTestUser))
        throw std::runtime_error("cannot make the test user: " + made.errorOutput);
}

// Does nothing unless run as root, since the session then runs as the caller, who owns the files
// already. The colon with no group after it makes chown use the user's login group.
void GiveToTestUser(const std::string& path) {
    if (geteuid() != 0) return;
    const CommandResult given = RunCommand({"chown", "-R", std::string(kTestUser) + ":", path});
    if (given.exitCode != 0) throw std::runtime_error("cannot chown " + path);
}

// The processes whose environment names the runtime folder: what the session started.
std::vector<pid_t> ProcessesOfSession(const std::string& runtimeFolder) {
    // The whole variable is compared, so a folder whose path merely begins with this one does not
    // match. mkdtemp makes the path unique, which keeps other sessions' processes out of the
    // result.
    const std::string entry = "XDG_RUNTIME_DIR=" + runtimeFolder;
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only the folders in /proc with all-digit names are processes; this check also keeps
        // std::stoi from throwing.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that has ended, or whose environment may not be read, yields no variables and
        // is passed over.
        std::ifstream in(process.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(in, variable, '\0');) {
            if (variable == entry) {
                found.push_back(std::stoi(name));
                break;
            }
        }
    }
    return found;
}

}  // namespace

// Only the exact text "true" counts: CI=1 or an unset CI gives false.
bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::optional<std::string> WaylandSession::MissingTools(Compositor compositor) {
    std::string missing;
    // Names are joined in list order: with sway and grim absent the text becomes "sway, grim".
    for (const auto& tool : ToolsOf(compositor))
        if (!OnPath(tool)) missing += (missing.empty() ? "" : ", ") + tool;
    if (missing.empty()) return std::nullopt;
    return "not installed here: " + missing + " (scripts/install-deps.sh installs them)";
}

WaylandSession::WaylandSession(const Options& options) : options_(options) {
    if (auto missing = MissingTools(options.compositor)) throw std::runtime_error(*missing);
    if (geteuid() == 0) {
        EnsureTestUser();
        // setpriv and env replace themselves with the command they run, so the process id of the
        // spawned child stays that of the program behind the prefix.
        userPrefix_ = {"setpriv", std::string("--reuid=") + kTestUser,
                       std::string("--regid=") + kTestUser, "--init-groups", "--"};
    }
    PrepareFolders();
    ChildProcess::Options spawn;
    spawn.stdoutPath = runtimeFolder_ + "/session.log";
    spawn.stderrPath = runtimeFolder_ + "/session.err";
    session_ = ChildProcess(StartCommand(), spawn);
    // A destructor does not run for an object whose constructor throws, so a session that started
    // but never became usable has to be ended here.
    try {
        WaitForEnvironment(session_);
        // XWayland answers once the session's X display takes connections.
        if (!WaitUntil([&] { return Run({"xdpyinfo"}, 5s).exitCode == 0; }, 10s, 50ms))
            throw std::runtime_error("XWayland does not answer");
    } catch (...) {
        Stop();
        throw;
    }
}

WaylandSession::~WaylandSession() { Stop(); }

void WaylandSession::PrepareFolders() {
    std::string pattern = (fs::temp_directory_path() / "pmds-wayland-XXXXXX").string();
    // mkdtemp replaces the six X in place, which is why the pattern is a writable string and holds
    // the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    baseFolder_ = pattern;
    runtimeFolder_ = baseFolder_ + "/run";
    workFolder_ = baseFolder_ + "/work";
    for (const char* folder : {"run", "run/config", "run/data/applications", "run/cache",
                               "run/state", "run/pictures", "work", "home"})
        fs::create_directories(baseFolder_ + "/" + folder);
    // The XDG base directory rules want the runtime folder open to its owner alone (mode 0700),
    // whatever the umask left.
    fs::permissions(runtimeFolder_, fs::perms::owner_all, fs::perm_options::replace);
    // Portals save into the Pictures folder (KDE's fails when it is missing).
    WriteFile(runtimeFolder_ + "/config/user-dirs.dirs",
              "XDG_PICTURES_DIR=\"" + runtimeFolder_ + "/pictures\"\n");
    // Only the file name is kept, so of two desktop files with the same name the later one wins.
    for (const auto& file : options_.desktopFiles)
        fs::copy_file(file,
                      runtimeFolder_ + "/data/applications/" + fs::path(file).filename().string(),
                      fs::copy_options::overwrite_existing);
    if (!options_.kwinConfig.empty())
        fs::copy_file(options_.kwinConfig, runtimeFolder_ + "/config/kwinrc");
    fs::copy_file(PMDS_WAYLAND_INSIDE_SCRIPT, runtimeFolder_ + "/inside.sh");
    fs::permissions(runtimeFolder_ + "/inside.sh", fs::perms::owner_all);
    // kwin_wayland runs its session as a program without arguments
    WriteFile(runtimeFolder_ + "/kwin-session.sh",
              "#!/bin/sh\nexec " + runtimeFolder_ + "/inside.sh kwin-session\n");
    fs::permissions(runtimeFolder_ + "/kwin-session.sh", fs::perms::owner_all);
    const std::string size = std::to_string(options_.width) + "x" + std::to_string(options_.height);
    // "xwayland force" starts XWayland with sway instead of at the first X client. The caller's
    // lines follow the defaults and can override them; the exec line comes last.
    WriteFile(runtimeFolder_ + "/sway.config",
              "xwayland force\n"
              "output HEADLESS-1 resolution " +
                  size +
                  " position 0 0\n"
                  "default_border normal\n" +
                  options_.swayConfig + "\nexec " + runtimeFolder_ + "/inside.sh ready\n");
    // Has to follow every write above, so that all the files change hands. Files added later need
    // a call of their own, as in StartCommand and RunnableCopy.
    GiveToTestUser(baseFolder_);
}

// Builds the prefix, a clean environment and then the compositor's own part. Everything added
// before "setsid" must have the form NAME=VALUE, because env takes the first argument without "="
// as the program. Despite being const it also writes to disk: the KWin case puts a copy of the
// compositor into the runtime folder, so PrepareFolders must have run.
std::vector<std::string> WaylandSession::StartCommand() const {
    const std::string size = std::to_string(options_.width) + "x" + std::to_string(options_.height);
    std::vector<std::string> argv = userPrefix_;
    argv.insert(
        argv.end(),
        {"env", "-i", "HOME=" + baseFolder_ + "/home",
         "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
         "USER=" + SessionUser(!userPrefix_.empty()), "LANG=C.UTF-8",
         "XDG_RUNTIME_DIR=" + runtimeFolder_, "XDG_CONFIG_HOME=" + runtimeFolder_ + "/config",
         "XDG_DATA_HOME=" + runtimeFolder_ + "/data", "XDG_CACHE_HOME=" + runtimeFolder_ + "/cache",
         "XDG_STATE_HOME=" + runtimeFolder_ + "/state", "XDG_SESSION_TYPE=wayland",
         "PMDS_WAYLAND_SIZE=" + size,
         std::string("PMDS_WAYLAND_ALLOW_SCREENSHOT=") +
             (options_.allowPortalScreenshot ? "1" : "0")});
    switch (options_.compositor) {
        case Compositor::Sway:
            // The headless backend with the pixman renderer draws in software, so neither a screen
            // nor a GPU is needed. setsid gives the session a process group of its own, apart from
            // the test's.
            argv.insert(argv.end(),
                        {"XDG_CURRENT_DESKTOP=sway", "WLR_BACKENDS=headless",
                         "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "setsid",
                         "dbus-run-session", "--", "sway", "-c", runtimeFolder_ + "/sway.config"});
            break;
        case Compositor::KWin:
            // Debian's kwin_wayland carries the file capability cap_sys_resource; where the
            // capability bounding set lacks it, exec fails: a copy has no capabilities.
            fs::copy_file("/usr/bin/kwin_wayland", runtimeFolder_ + "/kwin_wayland",
                          fs::copy_options::overwrite_existing);
            // PrepareFolders has already handed the folder over, so this later copy would still
            // belong to root.
            GiveToTestUser(runtimeFolder_ + "/kwin_wayland");
            argv.insert(
                argv.end(),
                {"XDG_CURRENT_DESKTOP=KDE", "KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5",
                 "setsid", "dbus-run-session", "--", runtimeFolder_ + "/kwin_wayland", "--virtual",
                 "--xwayland", "--width", std::to_string(options_.width), "--height",
                 std::to_string(options_.height), "--socket", "wayland-kwin", "--no-lockscreen",
                 "--exit-with-session", runtimeFolder_ + "/kwin-session.sh"});
            break;
        case Compositor::Gnome:
            argv.insert(argv.end(), {"XDG_CURRENT_DESKTOP=GNOME", "setsid", "dbus-run-session",
                                     "--", runtimeFolder_ + "/inside.sh", "gnome-session"});
            break;
    }
    return argv;
}

void WaylandSession::WaitForEnvironment(ChildProcess& session) {
    const std::string envFile = runtimeFolder_ + "/env";
    // Also stops waiting when the session ends early, so a compositor that fails at once does not
    // cost the full 30 seconds. A true result can therefore mean either case, and the file is
    // checked again below.
    const bool ready =
        WaitUntil([&] { return fs::exists(envFile) || !session.Running(); }, kStartLimit, 50ms);
    if (!ready || !fs::exists(envFile))
        throw std::runtime_error("the Wayland session did not start: " +
                                 ReadFile(runtimeFolder_ + "/session.err"));
    std::stringstream lines(ReadFile(envFile));
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos) environment_.push_back(line);
}

std::string WaylandSession::Variable(const std::string& name) const {
    // Comparing the "=" too keeps a longer name with the same beginning from matching. For
    // DISPLAY, the entry "DISPLAY=:1" matches on 8 characters and gives ":1".
    for (const auto& entry : environment_)
        if (entry.compare(0, name.size() + 1, name + "=") == 0)
            return entry.substr(name.size() + 1);
    return "";
}

// env -i drops the test's own environment, so its display or bus address cannot leak into the
// session. env applies assignments from left to right: the session's variables override the fixed
// ones, and the caller's override both.
std::vector<std::string> WaylandSession::InSession(
    const std::vector<std::string>& argv, const std::vector<std::string>& environment) const {
    std::vector<std::string> command = userPrefix_;
    command.insert(command.end(), {"env", "-i", "HOME=" + baseFolder_ + "/home",
                                   "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH")
                                                                             : "/usr/bin:/bin"),
                                   "LANG=C.UTF-8", "XDG_SESSION_TYPE=wayland"});
    command.insert(command.end(), environment_.begin(), environment_.end());
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

CommandResult WaylandSession::Run(const std::vector<std::string>& argv,
                                  std::chrono::milliseconds timeout) const {
    return RunCommand(InSession(argv), timeout);
}

ChildProcess WaylandSession::Start(const std::vector<std::string>& argv,
                                   const ChildProcess::Options& options) const {
    // The extra variables travel on the command line, as env -i would discard them if they were
    // set on the child itself. The remaining options, such as output paths, pass through
    // unchanged.
    ChildProcess::Options inside = options;
    std::vector<std::string> command = InSession(argv, options.environment);
    inside.environment.clear();
    return ChildProcess(command, inside);
}

std::string WaylandSession::RunnableCopy(const std::string& executable) const {
    // Copies are named by file name alone, so a second executable with the same name replaces the
    // first.
    const std::string copy = workFolder_ + "/" + fs::path(executable).filename().string();
    fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    GiveToTestUser(copy);
    return copy;
}

std::string WaylandSession::RunnableProgramCopy(const std::string& command) const {
    RunnableCopy((fs::path(command).parent_path() / "pelimond-screenshot-window").string());
    return RunnableCopy(command);
}

// Called by the destructor and by a constructor that fails after the start. Clearing baseFolder_
// at the end means that a repeated call has no folder to delete.
void WaylandSession::Stop() {
    if (session_.Running()) {
        // swaymsg needs the session's variables. When the start failed before they were read, sway
        // gets the stop file, as the other compositors do.
        if (options_.compositor == Compositor::Sway && !environment_.empty())
            Run({"swaymsg", "exit"}, 5s);
        else
            WriteFile(runtimeFolder_ + "/stop", "");
        if (!session_.Wait(kStopLimit)) {
            // The negative id signals the whole process group rather than one process. This
            // happens only after the polite request has had its 15 seconds.
            kill(-session_.Pid(), SIGTERM);
            session_.Stop();
        }
    }
    EndLeftovers();
    // Errors are dropped: a file that cannot be removed must not turn the end of a test into a
    // failure.
    std::error_code ignored;
    if (!baseFolder_.empty()) fs::remove_all(baseFolder_, ignored);
    baseFolder_.clear();
}

// PipeWire, portals and XWayland can outlive the compositor: each has the session's
// runtime folder in its environment.
void WaylandSession::EndLeftovers() {
    // An empty path would make the search match processes whose XDG_RUNTIME_DIR is set but empty,
    // which are not the session's.
    if (runtimeFolder_.empty()) return;
    for (pid_t pid : ProcessesOfSession(runtimeFolder_)) kill(pid, SIGTERM);
    WaitUntil([&] { return ProcessesOfSession(runtimeFolder_).empty(); }, 2s, 50ms);
    // Searches again instead of reusing the first list, so processes that ended meanwhile are not
    // signalled by an id that may have been given to another.
    for (pid_t pid : ProcessesOfSession(runtimeFolder_)) kill(pid, SIGKILL);
}
