#pragma once

#include "output/OutputStream.h"

#include <sys/types.h>
#include <string>

// Writes a file so that the path holds either the old file or the complete new one, never
// a part. The bytes go to a new file beside the target (same folder, so the same file
// system); Commit flushes it to the disk and renames it over the target. Without a
// successful Commit the new file is removed and the target is left as it was.
//
// A new file gets the mode of any newly created file (0666 less the umask); a file that is
// replaced keeps its permission bits. A symbolic link is followed: the file it points to is
// replaced, the link stays. An existing file that we may not write, or that is not a
// regular file, is not replaced.
//
// Every failure throws SaveError naming the path as the caller gave it.
class AtomicFileWriter : public OutputStream {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::span<const uint8_t> bytes) override;
    void Commit();

private:
    [[noreturn]] void Fail(int error) const;
    void ResolveTarget();
    void CreateTemporary();

    std::string path_;    // as given, for messages
    std::string target_;  // the file that is replaced
    std::string temporary_;
    int fd_ = -1;
    mode_t keptMode_ = 0;
    bool replacesFile_ = false;
    bool committed_ = false;
};
