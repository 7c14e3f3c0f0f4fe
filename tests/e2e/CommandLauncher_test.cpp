// The command that is installed: its own answers and its captures of the screen and of the
// window in front load no widget toolkit, no HTTP client and no font configuration (the
// dynamic loader's own account of every object it maps, LD_DEBUG=files, says so); what it
// hands on needs the window program beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "PatternClient.h"
#include "ProgramUnderTest.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The shared objects the loader mapped for the processes that wrote their logs into the
// folder (LD_DEBUG_OUTPUT gives each process a file of its own), by file name.
std::set<std::string> LoadedObjects(const fs::path& logFolder) {
    std::set<std::string> names;
    const std::regex loaded(R"(file=(\S+) \[\d+\];  (needed|dynamically loaded) by)");
    for (const auto& log : fs::directory_iterator(logFolder)) {
        std::ifstream in(log.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, loaded))
                names.insert(fs::path(match[1].str()).filename().string());
    }
    return names;
}

bool LoadedOneOf(const std::set<std::string>& objects, const std::string& stem) {
    return std::any_of(objects.begin(), objects.end(),
                       [&](const std::string& name) { return name.starts_with(stem + "."); });
}

struct LeanCase {
    const char* name;
    std::vector<std::string> arguments;  // "FILE" stands for a file in the output folder
    int exitCode;
    bool writesFile;
};
void PrintTo(const LeanCase& row, std::ostream* out) { *out << row.name; }

class LeanCommandLine : public testing::TestWithParam<LeanCase> {
protected:
    DesktopDriver desktop{TestSession().Display()};
    PatternClient pattern{desktop.Display(), Rect{100, 100, 400, 300}};
    PrivateFolder runtime;
    PrivateFolder output;
    PrivateFolder logs;
};

TEST_P(LeanCommandLine, LoadsNoWidgetsNoHttpClientAndNoFontConfiguration) {
    const std::string file = output.Path() + "/shot.png";
    std::vector<std::string> argv = {ProgramPath()};
    for (const std::string& argument : GetParam().arguments)
        argv.push_back(argument == "FILE" ? file : argument);
    const CommandResult result =
        RunCommand(argv, 30s,
                   {"DISPLAY=" + desktop.Display(), "XDG_RUNTIME_DIR=" + runtime.Path(),
                    "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + logs.Path() + "/ld"});
    ASSERT_EQ(result.exitCode, GetParam().exitCode) << result.errorOutput;

    const std::set<std::string> objects = LoadedObjects(logs.Path());
    ASSERT_TRUE(LoadedOneOf(objects, "libc.so")) << "the loader's log was read";
    for (const char* heavy : {"libQt6Widgets.so", "libcurl.so", "libfontconfig.so"})
        EXPECT_FALSE(LoadedOneOf(objects, heavy)) << heavy;
    EXPECT_EQ(fs::is_regular_file(file), GetParam().writesFile);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, LeanCommandLine,
    testing::Values(LeanCase{"Version", {"--version"}, 0, false},
                    LeanCase{"Help", {"--help"}, 0, false},
                    LeanCase{
                        "UsageError", {"--capture", "everything", "--output", "FILE"}, 2, false},
                    LeanCase{"Screen", {"--capture", "screen", "--output", "FILE"}, 0, true},
                    LeanCase{"ActiveWindow", {"--capture", "active", "--output", "FILE"}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLauncher, SaysSoWhenTheWindowProgramIsNotBesideIt) {
    PrivateFolder alone;
    const fs::path command = fs::path(alone.Path()) / "pelimond-screenshot";
    fs::copy_file(ProgramPath(), command);
    const CommandResult result =
        RunCommand({command.string()}, 30s, {"DISPLAY=" + TestSession().Display()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errorOutput, "pelimond-screenshot: cannot start " + alone.Path() +
                                      "/pelimond-screenshot-window: No such file or directory\n");
}

}  // namespace
