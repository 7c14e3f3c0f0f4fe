/*
 * Fills the tray menu once, at construction: two entries call the given functions, the others are
 * the caller's own actions, which the menu does not own.
 */
#include "app/TrayMenu.h"

#include <QAction>

TrayMenu::TrayMenu(const Commands& commands, QWidget* parent) : QMenu(parent) {
    setObjectName("mnuTray");
    addAction("&Show", commands.showWindow)->setObjectName("mniTrayShow");
    addSeparator();
    addAction(&commands.captureScreen);
    addAction(&commands.captureWindow);
    addAction("Window in &Front", commands.captureWindowInFront)
        ->setObjectName("mniTrayCaptureWindowInFront");
    addSeparator();
    addAction(&commands.exit);
}
