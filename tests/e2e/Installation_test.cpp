// An installation into a fresh prefix, as the package lays it out: the program in its own
// folder with a link in bin, a menu entry that starts it and names its window class, the
// icon at every size, metadata the validators accept, and the manual page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "ProgramUnderTest.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr char kAppId[] = "example.pelimond.ScreenShot";
constexpr std::array kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) throw std::runtime_error(std::string(name) + " is not set; run through ctest");
    return value;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of a desktop entry's main group.
std::map<std::string, std::string> DesktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadFile(path));
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        if (line.starts_with('[')) inMainGroup = line == "[Desktop Entry]";
        const size_t equals = line.find('=');
        if (inMainGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// Width and height from a PNG file's header chunk.
std::pair<int, int> PngSize(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {word(16), word(20)};
}

// The text with every run of white space made one space, as justified text differs.
std::string SingleSpaced(const std::string& text) {
    std::istringstream words(text);
    std::string result;
    for (std::string word; words >> word;) result += (result.empty() ? "" : " ") + word;
    return result;
}

// One installation for all tests of this program: installing is what is under test.
class InstallationTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        stage_ = new PrivateFolder;
        const CommandResult install = RunCommand(
            {Variable("PMDS_CMAKE"), "--install", Variable("PMDS_BUILD_DIR"), "--prefix", "/usr"},
            120s, {"DESTDIR=" + stage_->Path()});
        ASSERT_EQ(install.exitCode, 0) << install.output << install.errorOutput;
    }
    static void TearDownTestSuite() {
        delete stage_;
        stage_ = nullptr;
    }

    static std::string Stage() { return stage_->Path(); }
    static fs::path Prefix() { return fs::path(Stage()) / "usr"; }
    static fs::path ProgramFolder() { return Prefix() / "lib/pelimond-screenshot"; }
    static fs::path DesktopFile() {
        return Prefix() / "share/applications" / (std::string(kAppId) + ".desktop");
    }

    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;

private:
    static PrivateFolder* stage_;
};

PrivateFolder* InstallationTest::stage_ = nullptr;

TEST_F(InstallationTest, TheProgramLivesInItsOwnFolderWithARelativeLinkInBin) {
    const fs::path program = ProgramFolder() / "pelimond-screenshot";
    const fs::path link = Prefix() / "bin/pelimond-screenshot";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::read_symlink(link).is_relative()) << "the link survives a moved prefix";
    EXPECT_EQ(fs::canonical(link), fs::canonical(program));
    struct stat info {};
    ASSERT_EQ(stat(program.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH));
}

TEST_F(InstallationTest, TheMenuEntryStartsTheProgramWhoseWindowMatchesItsStartupClass) {
    const auto entry = DesktopEntry(DesktopFile());
    const CommandResult validation = RunCommand({"desktop-file-validate", DesktopFile()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output << validation.errorOutput;
    EXPECT_EQ(entry.at("Categories"), "Utility;Graphics;");
    EXPECT_EQ(entry.at("Type"), "Application");
    // KWin grants its screen shot service by the entry whose Exec= leads to the program
    // that asks, the window program; it looks no command up on a PATH.
    const std::string exec = entry.at("Exec");
    EXPECT_EQ(exec, "/usr/lib/pelimond-screenshot/pelimond-screenshot-window");
    EXPECT_EQ(entry.at("X-KDE-DBUS-Restricted-Interfaces"), "org.kde.KWin.ScreenShot2");

    // As a menu would, with the installed system's root at the stage.
    ChildProcess started({"env", "DISPLAY=" + desktop.Display(),
                          "XDG_RUNTIME_DIR=" + runtime.Path(), "QT_QPA_PLATFORM=xcb",
                          Stage() + exec});
    const auto window = desktop.WaitForWindowByClass("^" + entry.at("StartupWMClass") + "$", 10s);
    ASSERT_TRUE(window) << "no window of class " << entry.at("StartupWMClass");

    // The Help command finds its file beside the executable that /proc/self/exe names:
    // the window program, which the command started in its place, in the same folder.
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(started.Pid()) + "/exe"),
              fs::canonical(ProgramFolder() / "pelimond-screenshot-window"));
    desktop.CloseWindow(*window);
    EXPECT_EQ(started.Wait(10s), 0);
}

TEST_F(InstallationTest, TheIconIsInTheHicolorThemeAtEverySize) {
    const std::string icon = DesktopEntry(DesktopFile()).at("Icon");
    EXPECT_EQ(icon, kAppId);
    for (int size : kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path file = Prefix() / "share/icons/hicolor" / folder / "apps" / (icon + ".png");
        EXPECT_EQ(PngSize(file), std::make_pair(size, size)) << file;
    }
}

TEST_F(InstallationTest, TheMetadataValidatesAndNamesTheMenuEntry) {
    const fs::path metainfo = Prefix() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
    const CommandResult validation = RunCommand({"appstreamcli", "validate", "--no-net", metainfo});
    EXPECT_EQ(validation.exitCode, 0) << validation.output << validation.errorOutput;
    const std::string xml = ReadFile(metainfo);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + DesktopFile().filename().string()),
              std::string::npos);
    EXPECT_NE(xml.find("<binary>pelimond-screenshot</binary>"), std::string::npos);
}

TEST_F(InstallationTest, ManShowsThePage) {
    const CommandResult page =
        RunCommand({"man", "-P", "cat", "pelimond-screenshot"}, 30s,
                   {"MANPATH=" + (Prefix() / "share/man").string(), "MANWIDTH=80", "LANG=C"});
    EXPECT_EQ(page.exitCode, 0) << page.errorOutput;
    const std::string text = SingleSpaced(page.output);
    EXPECT_NE(text.find("NAME pelimond-screenshot - capture the desktop"), std::string::npos)
        << text;
    EXPECT_NE(text.find("--capture screen"), std::string::npos);
}

}  // namespace
