#pragma once

#include "output/OutputStream.h"
#include "output/SaveTarget.h"

#include <sys/types.h>
#include <string>
#include <vector>

// Writes a file so that the path holds either the old file or the complete new one, never
// a part. Where it can, the new file is an unnamed one in the target's folder (O_TMPFILE);
// where the file system refuses that, a hidden named one beside the target. Commit flushes
// it to the disk and puts it in place under the target's name; an existing file is replaced
// by a rename, for which an unnamed file is first linked under a hidden name. SIGINT,
// SIGTERM and SIGHUP remove a hidden name before they end the process; one that SIGKILL
// left is removed by the next save of the same name. Without a successful Commit the
// target is left as it was.
//
// A new file gets the mode of any newly created file (0666 less the umask); a file that is
// replaced keeps its permission bits, owner and group. Links are followed as SaveTarget
// says: the file a link points to is replaced or made, the link stays. An existing file
// that we may not write, or that is not a regular file, is not replaced.
//
// Replacing the file by a new one would not keep what its user expects of it when its
// folder is not ours to write, when it has other hard links, or when its owner or group
// cannot be given to the new file. Then the new bytes go into the existing file: they are
// kept in memory until Commit, which reserves the room for them before it changes a byte,
// so a full disk is found while the old picture is still whole.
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
    bool ReplacementKeepsTheFile() const;
    void CreateNewFile();
    void CreateNamedTemporary();
    bool HoldsItsName(const std::string& name);
    bool LockNewFile();
    bool GiveTheNewFileTheOldOnesAttributes();
    void DiscardNewFile();
    void OpenForWritingInPlace();
    void WriteAll(std::span<const uint8_t> bytes, off_t offset);
    void CommitNewFile();
    void LinkUnnamedFile(const std::string& name);
    void CommitInPlace();

    std::string path_;  // as given, for messages
    SaveTarget target_;
    UniqueFd file_;
    bool unnamed_ = false;
    std::string temporaryName_;  // a named temporary in the target's folder, while it is there
    UniqueFd temporaryLock_;     // the temporary's lock, held while it has a name
    bool inPlace_ = false;
    std::vector<uint8_t> inPlaceBytes_;
    off_t written_ = 0;
};
