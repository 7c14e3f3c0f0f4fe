// The commands that change or read the current picture: undo, copy, crop and the
// draw tool's keys.
#include "app/MainFormUnit.h"

void TfrmPMDMain::PushUndo() {}

void TfrmPMDMain::PopUndo() {}

int TfrmPMDMain::UndoCount() const { return 0; }

void TfrmPMDMain::actUndoExecute() {}

void TfrmPMDMain::actCopyExecute() {}

void TfrmPMDMain::actCropExecute() {}

void TfrmPMDMain::DrawToolKey(int) {}
