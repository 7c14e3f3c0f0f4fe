#pragma once

#include "ScopedEnvironment.h"

#include <chrono>
#include <string>
#include <vector>

// Stand-ins for the programs that files and mail are handed to, in a private folder of
// their own. Each stand-in records its arguments and copies the file it was given (a
// path argument, or the "attach=" file of a mailto address) together with the file's
// mode and name, as it found them at the call. The folder goes with the object.
class StubDesktopTools {
public:
    struct Call {
        std::vector<std::string> arguments;
        std::string fileName;  // of the file handed over; empty if none was found
        std::string fileMode;  // octal, as stat shows it: "600"
        std::string fileContent;
    };

    StubDesktopTools();
    ~StubDesktopTools();
    StubDesktopTools(const StubDesktopTools&) = delete;
    StubDesktopTools& operator=(const StubDesktopTools&) = delete;

    // Adds a recording stand-in of that name ("xdg-open", "xdg-email", a mail program).
    void AddRecorder(const std::string& name);
    // Registers the stand-in `name` (added with AddRecorder) as the handler of mailto
    // addresses in a private desktop configuration, and points the environment at that
    // configuration for the real xdg-email and xdg-open to find it.
    void RegisterAsMailHandler(const std::string& name, ScopedEnvironment& environment) const;
    // While held, every stand-in waits after recording (at most a minute), as a mail
    // program does while its message window is open.
    void Hold(bool hold);

    const std::string& Folder() const { return folder_; }
    const std::string& BinFolder() const { return bin_; }
    // The stand-ins' folder followed by the current PATH.
    std::string PathWithStubsFirst() const;

    // The finished calls of one stand-in, in the order they began.
    std::vector<Call> Calls(const std::string& name) const;
    bool WaitForCalls(const std::string& name, size_t count,
                      std::chrono::milliseconds timeout) const;
    // Stand-ins that have recorded and are now held.
    size_t HeldCount() const;

private:
    std::string folder_;
    std::string bin_;
    std::string records_;
    std::string holdFile_;
};
