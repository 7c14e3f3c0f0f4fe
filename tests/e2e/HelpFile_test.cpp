/*
 * Checks the built help file and the way the program opens it. One test unpacks the file with
 * external CHM tools, compares the manual's pages byte for byte with their sources and looks for
 * the file's internal entries. The other starts the program from a foreign folder, presses F1 and
 * examines the call that a recording xdg-open received. Both find the help file through the
 * executable's path, which comes from the environment.
 */
#include "ChildProcess.h"
#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "StubDesktopTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

const char kHelpFileName[] = "Pelimond Screen Shot.chm";
// Only the pages named here are compared, so a page added to the manual has to be added to this
// list as well.
const char* const kManualPages[] = {"index.html", "capture.html", "editing.html",  "output.html",
                                    "tray.html",  "keys.html",    "desktops.html", "help.html"};

// Set by ctest; empty when the test program is started by hand without them.
fs::path FromEnvironment(const char* name) {
    // getenv() gives null for an unset variable, and a path must not be built from that.
    const char* value = std::getenv(name);
    return value != nullptr ? fs::path(value) : fs::path();
}
fs::path Executable() { return FromEnvironment("PMDS_EXECUTABLE"); }
fs::path SourceFolder() { return FromEnvironment("PMDS_SOURCE_DIR"); }

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line ends as they are, so comparisons are exact.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The built help file, read back with the CHM library's own extractor.
TEST(HelpFileTest, HoldsEveryPageOfTheManual) {
    const fs::path helpFile = Executable().parent_path() / kHelpFileName;
    ASSERT_TRUE(fs::exists(helpFile)) << helpFile;
    // Used here only for its folder, as a place to unpack into; no stub is added.
    StubDesktopTools scratch;
    const fs::path out = fs::path(scratch.Folder()) / "extracted";
    const CommandResult extract = RunCommand({"extract_chmLib", helpFile.string(), out.string()});
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    for (const char* page : kManualPages) {
        EXPECT_EQ(ReadFile(out / page), ReadFile(SourceFolder() / "docs/manual" / page)) << page;
    }
    const CommandResult listing = RunCommand({"enum_chmLib", helpFile.string()});
    ASSERT_EQ(listing.exitCode, 0);
    // These entries are not among the manual's pages, so the comparison above would not notice if
    // they were absent.
    for (const char* entry : {"/#SYSTEM", "/#TOPICS", "/toc.hhc", "/index.hhk", "/$FIftiMain"})
        EXPECT_NE(listing.output.find(entry), std::string::npos) << entry;
}

// The program started from another folder opens the help file of its own folder.
TEST(HelpFileTest, F1OpensTheHelpFileBesideTheExecutable) {
    StubDesktopTools stubs;
    // The recorder stands in for the real opener, because its folder comes first in the PATH given
    // to the program.
    stubs.AddRecorder("xdg-open");
    const fs::path runtime = fs::path(stubs.Folder()) / "runtime";
    fs::create_directory(runtime);
    // Replaces the mode with exactly 0700, the access that the XDG specification requires of a
    // runtime folder.
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path before = fs::current_path();
    // The child inherits the current folder when it starts, so the change has to come before that.
    // It is undone right after, since it affects the whole test process.
    fs::current_path(stubs.Folder());
    ChildProcess::Options options;
    options.environment = {TestSession().DisplayVariable(), "PATH=" + stubs.PathWithStubsFirst(),
                           "XDG_RUNTIME_DIR=" + runtime.string()};
    ChildProcess program({Executable().string()}, options);
    fs::current_path(before);

    DesktopDriver desktop(TestSession().Display());
    const auto window = desktop.WaitForWindowByClass("TfrmPMDMain", 20s);
    ASSERT_TRUE(window.has_value());
    // The key goes to the active window, so the test waits until the activation has taken effect
    // before pressing F1.
    desktop.Run({"xdotool", "windowactivate", "--sync", std::to_string(*window)});
    desktop.Key("F1");
    ASSERT_TRUE(stubs.WaitForCalls("xdg-open", 1, 20s));
    const auto calls = stubs.Calls("xdg-open");
    // The wait above is for one call; this makes sure that a single F1 did not produce more.
    ASSERT_EQ(calls.size(), 1u);
    const fs::path expected = Executable().parent_path() / kHelpFileName;
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{expected.string()});
    EXPECT_EQ(calls[0].fileName, kHelpFileName);
    EXPECT_EQ(calls[0].fileContent, ReadFile(expected));
    program.Stop();
}

}  // namespace
