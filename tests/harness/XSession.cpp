#include "XSession.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <memory>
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

}  // namespace

XSession::XSession() : XSession(Options{}) {}

XSession::XSession(const Options& options) : options_(options) {
    StartXServer();
    if (options_.windowManager) StartWindowManager();
    if (options_.trayHost) StartTrayHost();
}

XSession::~XSession() {
    trayHost_.Stop();
    windowManager_.Stop();
    xserver_.Stop();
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
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
    if (!WaitUntil([&] { return ServerAnswers(display_); }, 10s))
        throw std::runtime_error("Xvfb on " + display_ + " does not answer");
}

void XSession::StartWindowManager() {
    std::vector<std::string> argv = {"openbox"};
    if (options_.openboxConfig.empty()) {
        argv.insert(argv.end(), {"--config-file", PMDS_OPENBOX_TEST_RC});
    } else if (options_.openboxConfig != "default") {
        argv.insert(argv.end(), {"--config-file", options_.openboxConfig});
    }
    ChildProcess::Options spawn;
    spawn.environment = {DisplayVariable()};
    spawn.stderrPath = "/dev/null";
    windowManager_ = ChildProcess(argv, spawn);
    if (!WaitUntil([&] { return SelectionOwner(display_, "WM_S0") != 0; }, 10s))
        throw std::runtime_error("openbox did not take the display");
}

void XSession::StartTrayHost() {
    ChildProcess::Options spawn;
    spawn.environment = {DisplayVariable()};
    spawn.stderrPath = "/dev/null";
    trayHost_ =
        ChildProcess({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                      "--height", "24", "--SetDockType", "true", "--expand", "true"},
                     spawn);
    if (!WaitUntil([&] { return TrayHostRunning(); }, 10s))
        throw std::runtime_error("trayer did not take the tray selection");
}

void XSession::StopTrayHost() {
    trayHost_.Stop();
    WaitUntil([&] { return !TrayHostRunning(); }, 5s);
}

bool XSession::TrayHostRunning() const {
    return SelectionOwner(display_, "_NET_SYSTEM_TRAY_S0") != 0;
}
