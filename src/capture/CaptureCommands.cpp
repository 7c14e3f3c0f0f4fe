// The capture commands of the main window.
#include "app/MainFormUnit.h"

void TfrmPMDMain::actCaptureScreenExecute() {}

void TfrmPMDMain::actCaptureWindowExecute() {}
