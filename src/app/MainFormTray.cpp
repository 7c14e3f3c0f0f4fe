// Hiding the main window to the notification area and showing it again.
#include "app/MainFormUnit.h"

#include <QSystemTrayIcon>

void TfrmPMDMain::FormShow() {
    if (FirstShowDone) return;
    RegisterHotkeys();
    triProgramIcon->show();
    FirstShowDone = true;
}

void TfrmPMDMain::FormPaint() {}

void TfrmPMDMain::MinimizeClick() {
    NormaliseSelection();
    Editor.Selecting = false;
    Editor.Drawing = false;
    UpdateCommandState();
    hide();
}

void TfrmPMDMain::RestoreClick() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmPMDMain::WMShowWindow(bool shown) {
    if (shown && FirstShowDone) RestoreClick();
}

void TfrmPMDMain::actHideToTrayExecute() { MinimizeClick(); }
