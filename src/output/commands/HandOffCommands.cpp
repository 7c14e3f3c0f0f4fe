/*
 * Writes the picture to a fresh temporary file and passes its path to the shell, directly for the
 * editor and through a thread for mail. After a successful write the file stays, since the other
 * program still has to read it. RemoveLeftOvers finds such files later by the same prefix.
 */
#include "output/commands/HandOffCommands.h"

#include "core/Bitmap32.h"
#include "output/PictureWriters.h"
#include "output/commands/SendMailThread.h"
#include "output/commands/TempFileName.h"
#include "platform/Shell.h"

namespace {

constexpr char kTempFilePrefix[] = "screenshot";

// The picture in a new temporary file; a file that cannot be written is not left behind.
std::string WriteTempFile(const Bitmap32& picture, const char* extension,
                          void (*write)(const Bitmap32&, const std::string&)) {
    const std::string path = MakeTempFileName(kTempFilePrefix, extension);
    try {
        write(picture, path);
    } catch (...) {
        // The caller never learns the path when writing fails, so the file has to be removed here.
        RemoveTempFile(path);
        throw;
    }
    return path;
}

}  // namespace

void HandOffCommands::openInEditor(const Bitmap32& picture) {
    if (picture.Empty()) return;
    shell_.Open(WriteTempFile(picture, ".bmp", SaveAsBmp));
}

void HandOffCommands::sendViaEmail(const Bitmap32& picture) {
    if (picture.Empty()) return;
    // The file is written before the thread exists, so a write error still reaches the caller.
    new SendMailThread(shell_, WriteTempFile(picture, ".png", SaveAsPng));
}

void HandOffCommands::RemoveLeftOvers() { RemoveOldTempFiles(kTempFilePrefix); }
