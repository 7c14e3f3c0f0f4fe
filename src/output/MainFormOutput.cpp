// The Save Image command.
#include "app/MainFormUnit.h"

void TfrmPMDMain::actSaveScreenShotExecute() {}
