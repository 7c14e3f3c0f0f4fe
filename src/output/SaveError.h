#pragma once

#include <stdexcept>
#include <string>

// A picture could not be saved. The text names the file and the reason, for the user:
//   Could not save "/home/ann/shot.png": No space left on device
class SaveError : public std::runtime_error {
public:
    SaveError(const std::string& path, const std::string& reason);

    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// For a catch (...) block of a writer: throws the exception in flight as a SaveError for
// the path (a SaveError as it is; running out of memory as "Not enough memory"; any other
// error with its own text).
[[noreturn]] void RethrowAsSaveError(const std::string& path);
