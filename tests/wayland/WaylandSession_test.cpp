// The harness's Wayland sessions: each compositor comes up headless with XWayland and a
// private bus, runs commands as the session's user, and leaves nothing running behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "WaylandSession.h"

namespace {

using Compositor = WaylandSession::Compositor;

// Whether any process still has the folder as its runtime folder.
bool AnyProcessIn(const std::string& runtimeFolder) {
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(process.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(in, variable, '\0');)
            if (variable == "XDG_RUNTIME_DIR=" + runtimeFolder) return true;
    }
    return false;
}

struct SessionCase {
    const char* name;
    Compositor compositor;
    // A command that only answers inside that compositor's session.
    std::vector<std::string> compositorAnswers;
};

class WaylandSessionTest : public testing::TestWithParam<SessionCase> {};

TEST_P(WaylandSessionTest, ComesUpWithItsDisplaysAndEndsEverythingItStarted) {
    PMDS_REQUIRE_COMPOSITOR(GetParam().compositor);
    std::string runtimeFolder;
    {
        WaylandSession::Options options;
        options.compositor = GetParam().compositor;
        WaylandSession session(options);
        runtimeFolder = session.RuntimeFolder();
        EXPECT_NE(session.Variable("WAYLAND_DISPLAY"), "");
        EXPECT_NE(session.Variable("DISPLAY"), "");
        EXPECT_NE(session.Variable("DBUS_SESSION_BUS_ADDRESS"), "");
        EXPECT_EQ(session.Run({"xdpyinfo"}).exitCode, 0);
        const CommandResult answer = session.Run(GetParam().compositorAnswers);
        EXPECT_EQ(answer.exitCode, 0) << answer.errorOutput;
        // Files written in the work folder by the session's user reach the test.
        const std::string file = session.WorkFolder() + "/written";
        EXPECT_EQ(session.Run({"sh", "-c", "echo yes > " + file}).exitCode, 0);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(AnyProcessIn(runtimeFolder));
    }
    EXPECT_FALSE(AnyProcessIn(runtimeFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, WaylandSessionTest,
    testing::Values(SessionCase{"sway", Compositor::Sway, {"swaymsg", "-t", "get_version"}},
                    SessionCase{"kwin",
                                Compositor::KWin,
                                {"dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                                 "/KWin", "org.freedesktop.DBus.Peer.Ping"}},
                    SessionCase{
                        "gnome",
                        Compositor::Gnome,
                        {"dbus-send", "--session", "--print-reply", "--dest=org.gnome.Shell",
                         "/org/gnome/Shell", "org.freedesktop.DBus.Peer.Ping"}}),
    [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
