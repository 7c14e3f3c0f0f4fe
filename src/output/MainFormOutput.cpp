// The commands that hand the picture on to other programs: external editor and mail.
#include "app/MainFormUnit.h"

void TfrmPMDMain::actSendViaEmailExecute() {}

void TfrmPMDMain::actOpenInEditorExecute() {}
