#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

// A fresh folder of mode 0700 under the temporary folder, removed with everything in
// it when the object goes.
class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The built program, from the PMDS_EXECUTABLE variable that ctest sets.
std::string ProgramPath();

// Starts the program on a display with a runtime folder of its own, so that its
// instance lock and socket belong to this test alone.
ChildProcess StartProgram(const std::string& display, const std::string& runtimeFolder,
                          const std::vector<std::string>& arguments = {},
                          const std::vector<std::string>& environment = {});
