// The Help menu's commands.
#include "app/MainFormUnit.h"

void TfrmPMDMain::actHelpExecute() {}

void TfrmPMDMain::actUpdateExecute() {}

void TfrmPMDMain::actContactExecute() {}

void TfrmPMDMain::actWebsiteExecute() {}

void TfrmPMDMain::actAboutExecute() {}
