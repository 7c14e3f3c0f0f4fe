#include "XSession.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

struct Free {
    void operator()(void* p) const { std::free(p); }
};

// The selection owner of an atom, or 0; one round trip.
xcb_window_t SelectionOwner(const std::string& display, const std::string& atomName) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return 0;
    }
    std::unique_ptr<xcb_intern_atom_reply_t, Free> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(atomName.size()), atomName.c_str()),
        nullptr));
    xcb_window_t owner = 0;
    if (atom) {
        std::unique_ptr<xcb_get_selection_owner_reply_t, Free> reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        if (reply) owner = reply->owner;
    }
    xcb_disconnect(c);
    return owner;
}

bool ServerAnswers(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

// The window a window property names, or 0; one round trip.
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t window, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, Free> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    if (!atom) return 0;
    std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A window manager that follows the window-manager hints names a window of its own on
// the root, which names itself, once it manages the screen.
bool WindowManagerRuns(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_window_t check = WindowProperty(c, root, "_NET_SUPPORTING_WM_CHECK");
        runs = check != 0 && WindowProperty(c, check, "_NET_SUPPORTING_WM_CHECK") == check;
    }
    xcb_disconnect(c);
    return runs;
}

// Reads one line from the descriptor, as the servers write their address on start.
std::string ReadLine(int fd) {
    std::string line;
    char ch;
    while (read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

bool NeedsSessionBus(WindowManagerKind kind) {
    // kwin and mutter talk to the desktop over D-Bus; xfwm4 and xfce4-panel read their
    // settings from xfconfd, which the bus starts.
    return kind == WindowManagerKind::KWin || kind == WindowManagerKind::Mutter ||
           kind == WindowManagerKind::Xfwm4;
}

// A panel across the top of the screen holding nothing but a notification area.
constexpr char kXfcePanelSettings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

// Openbox's own configuration as installed, its bindings kept and every command they
// would run replaced by true: the session holds the same keys as a user's desktop, and
// no program that a key starts takes the keyboard from the test.
std::string InstalledOpenboxConfigRunningNothing() {
    std::ifstream installed("/etc/xdg/openbox/rc.xml");
    if (!installed) throw std::runtime_error("openbox's /etc/xdg/openbox/rc.xml is missing");
    std::ostringstream content;
    content << installed.rdbuf();
    static const std::regex command("<command>[^<]*</command>");
    return std::regex_replace(content.str(), command, "<command>true</command>");
}

}  // namespace

XSession::XSession() : XSession(Options{}) {}

XSession::XSession(const Options& options) : options_(options) {
    StartXServer();
    if (NeedsSessionBus(options_.windowManager)) StartSessionBus();
    if (options_.windowManager != WindowManagerKind::None) StartWindowManager();
    if (options_.trayHost) StartTrayHost();
}

XSession::~XSession() {
    trayHost_.Stop();
    windowManager_.Stop();
    bus_.Stop();
    xserver_.Stop();
}

std::string XSession::WriteFile(const std::string& name, const std::string& content) const {
    const std::string path = folder_.Path() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << content;
    return path;
}

std::vector<std::string> XSession::DesktopEnvironment() const {
    std::vector<std::string> environment = {DisplayVariable(), "HOME=" + folder_.Path(),
                                            "XDG_CONFIG_HOME=" + folder_.Path() + "/config",
                                            "QT_QPA_PLATFORM=xcb"};
    if (!busAddress_.empty()) environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    return environment;
}

void XSession::KillXServer() {
    xserver_.Kill(SIGKILL);
    xserver_.Wait(std::chrono::seconds(10));
}

void XSession::StartXServer() {
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(options_.width) + "x" +
                               std::to_string(options_.height) + "x" +
                               std::to_string(options_.depth);
    ChildProcess::Options spawn;
    spawn.passFd = fds[1];
    spawn.stderrPath = "/dev/null";
    std::vector<std::string> argv = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",     "-screen",
        "0",    screen,       "+extension",           "RANDR",     "-noreset"};
    argv.insert(argv.end(), options_.serverArguments.begin(), options_.serverArguments.end());
    xserver_ = ChildProcess(argv, spawn);
    close(fds[1]);
    const std::string number = ReadLine(fds[0]);
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
    if (!WaitUntil([&] { return ServerAnswers(display_); }, 10s))
        throw std::runtime_error("Xvfb on " + display_ + " does not answer");
}

void XSession::StartSessionBus() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    ChildProcess::Options spawn;
    spawn.passFd = fds[1];
    spawn.environment = DesktopEnvironment();
    spawn.stderrPath = "/dev/null";
    bus_ = ChildProcess(
        {"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(fds[1])},
        spawn);
    close(fds[1]);
    busAddress_ = ReadLine(fds[0]);
    close(fds[0]);
    if (busAddress_.empty()) throw std::runtime_error("dbus-daemon did not start");
}

std::vector<std::string> XSession::WindowManagerCommand() {
    switch (options_.windowManager) {
        case WindowManagerKind::Openbox:
            if (options_.openboxConfig.empty())
                return {"openbox", "--config-file", PMDS_OPENBOX_TEST_RC};
            if (options_.openboxConfig == "default")
                return {"openbox", "--config-file",
                        WriteFile("openbox-rc.xml", InstalledOpenboxConfigRunningNothing())};
            return {"openbox", "--config-file", options_.openboxConfig};
        case WindowManagerKind::Xfwm4:
            return {"xfwm4", "--compositor=off", "--sm-client-disable"};
        case WindowManagerKind::KWin:
            return {"kwin_x11", "--no-kactivities"};
        case WindowManagerKind::Mutter:
            return {"mutter", "--x11", "--sm-disable"};
        case WindowManagerKind::I3:
            // A configuration of its own: without one, i3 starts its first-run wizard,
            // which holds the keyboard.
            return {"i3", "-c",
                    WriteFile("i3-config",
                              "# i3 config file (v4)\n"
                              "font pango:monospace 8\n"
                              "focus_follows_mouse no\n"
                              "ipc-socket " +
                                  folder_.Path() + "/i3-ipc\n")};
        case WindowManagerKind::Fluxbox:
            // In its home folder, where it looks first: no tool bar, whose clock would
            // change the screen while a test compares it, and no wallpaper, whose setter
            // shows a message where it cannot set one. The configuration's version keeps
            // fluxbox from rewriting it.
            WriteFile(".fluxbox/keys", "");
            WriteFile(".fluxbox/overlay", "background: none\n");
            WriteFile(".fluxbox/init",
                      "session.configVersion: 13\n"
                      "session.screen0.toolbar.visible: false\n"
                      "session.keyFile: ~/.fluxbox/keys\n"
                      "session.styleOverlay: ~/.fluxbox/overlay\n");
            return {"fluxbox"};
        case WindowManagerKind::None:
            break;
    }
    return {};
}

void XSession::StartWindowManager() {
    ChildProcess::Options spawn;
    spawn.environment = DesktopEnvironment();
    spawn.stderrPath = "/dev/null";
    windowManager_ = ChildProcess(WindowManagerCommand(), spawn);
    if (!WaitUntil([&] { return WindowManagerRuns(display_); }, 30s))
        throw std::runtime_error(NameOf(options_.windowManager) + " did not take the display");
}

std::vector<std::string> XSession::TrayHostCommand() {
    if (options_.windowManager == WindowManagerKind::Xfwm4) {
        WriteFile("config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml", kXfcePanelSettings);
        return {"xfce4-panel", "--disable-wm-check"};
    }
    return {"trayer",   "--edge", "top",           "--align", "right",    "--widthtype", "request",
            "--height", "24",     "--SetDockType", "true",    "--expand", "true"};
}

void XSession::StartTrayHost() {
    ChildProcess::Options spawn;
    spawn.environment = DesktopEnvironment();
    spawn.stderrPath = "/dev/null";
    const std::vector<std::string> command = TrayHostCommand();
    trayHost_ = ChildProcess(command, spawn);
    if (!WaitUntil([&] { return TrayHostRunning(); }, 20s))
        throw std::runtime_error(command.front() + " did not take the tray selection");
}

void XSession::StopTrayHost() {
    trayHost_.Stop();
    WaitUntil([&] { return !TrayHostRunning(); }, 5s);
}

bool XSession::TrayHostRunning() const {
    return SelectionOwner(display_, "_NET_SYSTEM_TRAY_S0") != 0;
}
