/*
 * Writes shell scripts that stand in for desktop programs and reads back what they recorded.
 * Scripts and tests talk only through files in one private folder: each call makes a numbered
 * record folder, "done" marks it complete, and the hold file keeps scripts waiting while it
 * exists. Calls, WaitForCalls and HeldCount look at those files afresh each time, so no state of
 * the calls is kept in the object.
 */
#include "StubDesktopTools.h"

#include "ChildProcess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Records into RECORDS/NAME-N (N counts from 1); the "done" file marks a complete
// record. A file is found as an argument naming a regular file, or in "attach=PATH".
constexpr char kRecorderScript[] = R"(#!/bin/sh
records='@RECORDS@'
hold='@HOLD@'
name=$(basename "$0")
n=1
while ! mkdir "$records/$name-$n" 2>/dev/null; do n=$((n + 1)); done
dir="$records/$name-$n"
printf '%s\0' "$@" > "$dir/args"
for argument in "$@"; do
  file="$argument"
  case "$argument" in
    *attach=*) file="${argument#*attach=}"; file="${file%%&*}" ;;
  esac
  if [ -f "$file" ]; then
    cp -- "$file" "$dir/file"
    stat -c %a -- "$file" > "$dir/mode"
    basename -- "$file" > "$dir/name"
  fi
done
: > "$dir/done"
waited=0
while [ -e "$hold" ] && [ $waited -lt 600 ]; do
  : > "$dir/held"
  sleep 0.1
  waited=$((waited + 1))
done
rm -f "$dir/held"
exit 0
)";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Drops the line ends that stat and basename print after the mode and the name.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Undoes the script's printf, which ends each argument with a NUL: "a", NUL, "b", NUL gives two
// parts, with no empty third one. Empty arguments between NULs are kept, and so is a last piece
// without a NUL.
std::vector<std::string> SplitAtNul(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

StubDesktopTools::StubDesktopTools() {
    std::string pattern = (fs::temp_directory_path() / "pmds-stubs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    bin_ = folder_ + "/bin";
    records_ = folder_ + "/records";
    holdFile_ = folder_ + "/hold";
    fs::create_directory(bin_);
    fs::create_directory(records_);
}

StubDesktopTools::~StubDesktopTools() {
    // Lets waiting scripts leave their loop before the folder they write to is removed.
    Hold(false);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// One script serves every name, since it takes the name from its own path when run. The two
// placeholders become this object's paths.
void StubDesktopTools::AddRecorder(const std::string& name) {
    std::string script = kRecorderScript;
    Replace(script, "@RECORDS@", records_);
    Replace(script, "@HOLD@", holdFile_);
    const fs::path path = fs::path(bin_) / name;
    // The temporary stream is closed at the end of the statement, so the script is complete before
    // it becomes executable.
    std::ofstream(path) << script;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// The scripts test only whether the file exists, so it stays empty. Releasing when nothing is held
// does no harm, as removing an absent file is not an error.
void StubDesktopTools::Hold(bool hold) {
    if (hold)
        std::ofstream{holdFile_};
    else
        fs::remove(holdFile_);
}

void StubDesktopTools::RegisterAsMailHandler(const std::string& name,
                                             ScopedEnvironment& environment) const {
    const fs::path data = fs::path(folder_) / "data";
    const fs::path config = fs::path(folder_) / "config";
    fs::create_directories(data / "applications");
    fs::create_directories(config);
    std::ofstream(data / "applications" / (name + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << bin_ << "/" << name
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
    std::ofstream(config / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/mailto=" << name << ".desktop\n";
    environment.Set("XDG_DATA_HOME", data.string());
    environment.Set("XDG_CONFIG_HOME", config.string());
    // xdg-open looks for the handlers of the desktop only where there is a display.
    if (std::getenv("DISPLAY") == nullptr) environment.Set("DISPLAY", ":99");
    // These variables could steer the xdg scripts to a particular desktop's tools, mail program or
    // browser instead of the handler registered above.
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MAILER", "BROWSER"})
        environment.Unset(variable);
}

std::string StubDesktopTools::PathWithStubsFirst() const {
    const char* path = std::getenv("PATH");
    return bin_ + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

// Walks the record numbers from 1 and stops at the first one that does not exist. A record without
// "done" is still being written and is passed over, so with record 2 unfinished the result holds
// calls 1 and 3.
std::vector<StubDesktopTools::Call> StubDesktopTools::Calls(const std::string& name) const {
    std::vector<Call> calls;
    for (int n = 1;; ++n) {
        const fs::path record = fs::path(records_) / (name + "-" + std::to_string(n));
        if (!fs::exists(record)) break;
        if (!fs::exists(record / "done")) continue;
        Call call;
        call.arguments = SplitAtNul(ReadFile(record / "args"));
        if (fs::exists(record / "file")) {
            call.fileName = Trimmed(ReadFile(record / "name"));
            call.fileMode = Trimmed(ReadFile(record / "mode"));
            // The content is kept untrimmed, so that it can be compared with the original byte by
            // byte.
            call.fileContent = ReadFile(record / "file");
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

bool StubDesktopTools::WaitForCalls(const std::string& name, size_t count,
                                    std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return Calls(name).size() >= count; }, timeout);
}

size_t StubDesktopTools::HeldCount() const {
    size_t held = 0;
    for (const auto& entry : fs::directory_iterator(records_))
        if (fs::exists(entry.path() / "held")) ++held;
    return held;
}
