#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QMenu;

// A button that runs an action when clicked and follows its enabled state, without
// taking its caption: the buttons show glyphs or captions of their own.
void BindButtonToAction(QAbstractButton* button, QAction* action);

// A menu item bound to an action, as menu items of the action list are: it runs the
// action and follows its enabled and checked states and its picture. Its caption is
// the action's, with the action's shortcut in the shortcut column, until a caption of
// its own is given with SetMenuItemCaption.
QAction* AddMenuItem(QMenu* menu, QAction* action, const char* name);
void SetMenuItemCaption(QAction* item, const QString& caption);
