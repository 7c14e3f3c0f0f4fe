// The commands that hand the picture to another program: the external editor and mail.
#include "app/MainFormUnit.h"
#include "output/PictureWriters.h"
#include "output/SendMailThread.h"
#include "output/TempFileName.h"

namespace {
constexpr char kTempFilePrefix[] = "screenshot";
}

void TfrmPMDMain::actOpenInEditorExecute() {
    const Bitmap32& picture = imgScreenShot->Bitmap();
    // SaveAsBmp throws for an empty picture; returning here makes the command do nothing instead.
    if (picture.Empty()) return;
    const std::string path = MakeTempFileName(kTempFilePrefix, ".bmp");
    SaveAsBmp(picture, path);
    // Reached only after the file is complete, as a failed save throws SaveError first.
    platform_.shell->Open(path);
}

void TfrmPMDMain::actSendViaEmailExecute() {
    const Bitmap32& picture = imgScreenShot->Bitmap();
    if (picture.Empty()) return;
    const std::string path = MakeTempFileName(kTempFilePrefix, ".png");
    SaveAsPng(picture, path);
    // The thread gets the path of a finished file; if the save throws, no thread is made.
    new TSendMailThread(*platform_.shell, path);
}
