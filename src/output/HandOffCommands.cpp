// The commands that hand the picture to another program: the external editor and mail.
#include "app/MainFormUnit.h"
#include "output/PictureWriters.h"
#include "output/SendMailThread.h"
#include "output/TempFileName.h"

namespace {

constexpr char kTempFilePrefix[] = "screenshot";

// The picture in a new temporary file; a file that cannot be written is not left behind.
std::string WriteTempFile(const Bitmap32& picture, const char* extension,
                          void (*write)(const Bitmap32&, const std::string&)) {
    const std::string path = MakeTempFileName(kTempFilePrefix, extension);
    try {
        write(picture, path);
    } catch (...) {
        RemoveTempFile(path);
        throw;
    }
    return path;
}

}  // namespace

void TfrmPMDMain::actOpenInEditorExecute() {
    const Bitmap32& picture = imgScreenShot->Bitmap();
    if (picture.Empty()) return;
    const std::string path = WriteTempFile(picture, ".bmp", SaveAsBmp);
    platform_.shell->Open(path);
}

void TfrmPMDMain::actSendViaEmailExecute() {
    const Bitmap32& picture = imgScreenShot->Bitmap();
    if (picture.Empty()) return;
    const std::string path = WriteTempFile(picture, ".png", SaveAsPng);
    new TSendMailThread(*platform_.shell, path);
}
