#pragma once

#include "ChildProcess.h"

#include <string>

// The test clipboard manager (clipboard_manager.py) on a display: it owns
// CLIPBOARD_MANAGER, saves the clipboard of a program that hands it over at exit and then
// serves it. Started ready and ended with the object.
class ClipboardManager {
public:
    explicit ClipboardManager(const std::string& display);
    ~ClipboardManager();
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    // What it has reported so far, one line per target: "saved TARGET BYTES" or
    // "refused TARGET".
    std::string Log() const;

private:
    std::string logPath_;
    ChildProcess process_;
};
