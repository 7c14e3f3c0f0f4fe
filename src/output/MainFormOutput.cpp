// The commands that hand the picture on: save, external editor and mail.
#include "app/MainFormUnit.h"

void TfrmPMDMain::actSaveScreenShotExecute() {}

void TfrmPMDMain::actSendViaEmailExecute() {}

void TfrmPMDMain::actOpenInEditorExecute() {}
