#pragma once

#include <memory>
#include <string>
#include <vector>

// Hands files, web addresses and mail to the programs of the user's desktop. Nothing
// passes through a command shell: every path or address is one argument of its own.
class Shell {
public:
    virtual ~Shell() = default;

    // Opens a file, a web address or a "mailto:" address with the program the desktop
    // associates with it, and returns without waiting for that program. Whether one was
    // found is not reported.
    virtual void Open(const std::string& fileOrAddress) = 0;

    // Opens a new message of the user's mail program with the file attached, and returns
    // when the mail program is done with it. May be called from any thread.
    virtual void SendMailWithAttachment(const std::string& attachment) = 0;
};

// The freedesktop hand-off: xdg-open and xdg-email, looked up on PATH at each call.
std::unique_ptr<Shell> MakeXdgShell();

// Runs a program looked up on PATH with the given arguments (argv[0] is the program),
// its standard input read from /dev/null, and waits for its end. Returns its exit code,
// 128 + the signal number if a signal ended it, or -1 if it could not be started.
int RunProgram(const std::vector<std::string>& argv);
