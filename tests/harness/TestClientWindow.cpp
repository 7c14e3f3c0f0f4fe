/*
 * Runs the test-client program as a child process and exchanges data with it through files in a
 * temporary folder. The constructor passes the options as command-line arguments and polls the
 * "ready" file until a window id can be read from it. The press count is read afresh from the
 * "presses" file on each call.
 */
#include "TestClientWindow.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

// Left 10, top 20, width 300 and height 200 become "10,20,300,200".
std::string BoxArgument(const Rect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Width()) +
           "," + std::to_string(r.Height());
}

// Empty if the file is missing or does not yet start with a number, so callers can poll it.
std::optional<long> ReadNumber(const std::string& path) {
    std::ifstream file(path);
    long value = 0;
    if (file >> value) return value;
    return std::nullopt;
}

}  // namespace

TestClientWindow::TestClientWindow(const XSession& session, const Options& options) {
    const char* program = std::getenv("PMDS_TEST_CLIENT");
    if (!program) throw std::runtime_error("PMDS_TEST_CLIENT is not set");
    std::string folderTemplate =
        (std::filesystem::temp_directory_path() / "pmds-client-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string holds the real folder name only after
    // this call.
    if (!mkdtemp(folderTemplate.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = folderTemplate;

    std::vector<std::string> argv = {
        program,           "--geometry",         BoxArgument(options.geometry),
        "--presses",       folder_ + "/presses", "--ready",
        folder_ + "/ready"};
    if (options.title) argv.insert(argv.end(), {"--title", *options.title});
    if (options.latin1Name) argv.insert(argv.end(), {"--latin1-name", *options.latin1Name});
    if (options.child) argv.insert(argv.end(), {"--child", BoxArgument(*options.child)});
    if (options.overrideRedirect) argv.push_back("--override-redirect");
    if (options.grabPointer) argv.push_back("--grab-pointer");
    if (options.grabKeyboard) argv.push_back("--grab-keyboard");
    if (options.vanishOnRaise) argv.push_back("--vanish-on-raise");
    if (options.shadow) argv.insert(argv.end(), {"--shadow", std::to_string(*options.shadow)});
    ChildProcess::Options spawn;
    spawn.environment = {session.DisplayVariable()};
    process_ = ChildProcess(argv, spawn);

    std::optional<long> id;
    if (!WaitUntil([&] { return (id = ReadNumber(folder_ + "/ready")).has_value(); },
                   std::chrono::seconds(10)))
        throw std::runtime_error("test-client did not map its window");
    id_ = static_cast<uint32_t>(*id);
}

TestClientWindow::~TestClientWindow() {
    // The program is stopped before its folder is removed. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// -1 means no count could be read, as distinct from 0 presses.
int TestClientWindow::Presses() const {
    return static_cast<int>(ReadNumber(folder_ + "/presses").value_or(-1));
}

void TestClientWindow::Close() { process_.Stop(); }
