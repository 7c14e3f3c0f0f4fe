// A save killed while its new file has a hidden name leaves that name; the next save of
// the same name removes it, and nothing else: not another name's, not another user's,
// not one with other links, not the one of a save still going.
#include "OutputTestHelpers.h"
#include "output/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kBytes = {1, 2, 3};

enum ChildFailure { kNoFilter = 10, kNoNamedTemporary, kSurvived, kTemporaryGone, kFailed };

// A child without unnamed files; the code it ends with, or 128 + the signal that ended it.
int RunWithoutUnnamedFiles(const auto& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (!RefuseUnnamedFiles()) _exit(kNoFilter);
        body();
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Starts a save and is killed while its temporary is there.
void KilledSave(const TempFolder& folder) {
    AtomicFileWriter file(folder.File("shot"));
    file.Write(kBytes);
    if (folder.Entries().size() != 2) _exit(kNoNamedTemporary);
    raise(SIGKILL);
    _exit(kSurvived);
}

void Save(const std::string& path) {
    AtomicFileWriter file(path);
    file.Write(kBytes);
    file.Commit();
}

std::string OnlyHiddenEntry(const TempFolder& folder) {
    for (const auto& name : folder.Entries())
        if (name.starts_with(".")) return name;
    return {};
}

TEST(LeftoverTemporary, IsRemovedByTheNextSaveOfTheSameNameAndNothingElseIs) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), {9});
    ASSERT_EQ(RunWithoutUnnamedFiles([&] { KilledSave(folder); }), 128 + SIGKILL);
    const std::string leftover = OnlyHiddenEntry(folder);
    ASSERT_FALSE(leftover.empty()) << "the killed save left its temporary";

    std::set<std::string> kept = {".other.aB3dE6gH.tmp", ".shot.aB3dE6g.tmp", ".shot.aB3dE6gH.tmpx",
                                  ".shot.aB3-E6gH.tmp",  "shot.aB3dE6gH.tmp", ".shot.Linked00.tmp",
                                  ".shot.Folder00.tmp",  ".shot.Symlink0.tmp"};
    // Only root can give a file to another user.
    if (getuid() == 0) kept.insert(".shot.Another0.tmp");
    for (const auto& name : kept) WriteFileBytes(folder.File(name), kBytes);
    fs::create_hard_link(folder.File(".shot.Linked00.tmp"), folder.File("second link"));
    if (getuid() == 0) {
        ASSERT_EQ(chown(folder.File(".shot.Another0.tmp").c_str(), 65534, 65534), 0);
    }
    fs::remove(folder.File(".shot.Folder00.tmp"));
    fs::create_directory(folder.File(".shot.Folder00.tmp"));
    fs::remove(folder.File(".shot.Symlink0.tmp"));
    fs::create_symlink(leftover, folder.File(".shot.Symlink0.tmp"));

    Save(folder.File("shot"));
    std::set<std::string> expected = kept;
    expected.insert({"shot", "second link"});
    EXPECT_EQ(folder.Entries(), expected);
    EXPECT_EQ(ReadFileBytes(folder.File("shot")), kBytes);
}

// Two saves of the same name at once: the second finds the first one's temporary and
// leaves it, and both end well.
TEST(LeftoverTemporary, OfASaveStillGoingIsKept) {
    TempFolder folder;
    WriteFileBytes(folder.File("shot"), {9});
    const int code = RunWithoutUnnamedFiles([&] {
        AtomicFileWriter first(folder.File("shot"));
        first.Write(kBytes);
        const std::string temporary = OnlyHiddenEntry(folder);
        AtomicFileWriter second(folder.File("shot"));
        if (temporary.empty() || !fs::exists(folder.File(temporary))) _exit(kTemporaryGone);
        try {
            first.Commit();
            second.Write(kBytes);
            second.Commit();
        } catch (const std::exception&) {
            _exit(kFailed);
        }
        _exit(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shot"});
}

}  // namespace
