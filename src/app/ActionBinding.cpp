/*
 * Keeps buttons and menu items in step with the QAction behind them. State is copied once when the
 * binding is made and again at each QAction::changed, while a click goes the other way through
 * trigger(). Each connection has the receiving object as its context, so Qt drops it when either
 * side is destroyed.
 */
#include "app/ActionBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

namespace {

// A dynamic property reads as false until SetMenuItemCaption sets it; from then on FollowAction
// leaves the text alone.
constexpr char kOwnCaption[] = "ownCaption";

QString CaptionWithShortcut(const QAction* action) {
    const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
    // Qt menus draw what follows a tab in the shortcut column. The key stays text here, since a
    // second real shortcut would be ambiguous with the action's.
    return shortcut.isEmpty() ? action->text() : action->text() + '\t' + shortcut;
}

void FollowAction(QAction* item, const QAction* action) {
    item->setEnabled(action->isEnabled());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setIcon(action->icon());
    if (!item->property(kOwnCaption).toBool()) item->setText(CaptionWithShortcut(action));
}

}  // namespace

void BindButtonToAction(QAbstractButton* button, QAction* action) {
    button->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

QAction* AddMenuItem(QMenu* menu, QAction* action, const char* name) {
    auto* item = new QAction(menu);
    item->setObjectName(name);
    item->setIconVisibleInMenu(true);
    FollowAction(item, action);
    QObject::connect(action, &QAction::changed, item,
                     [item, action] { FollowAction(item, action); });
    // A menu item that is checkable toggles itself before it runs the action; the
    // action's own state then sets it right.
    QObject::connect(item, &QAction::triggered, action, [item, action] {
        action->trigger();
        FollowAction(item, action);
    });
    menu->addAction(item);
    return item;
}

void SetMenuItemCaption(QAction* item, const QString& caption) {
    item->setProperty(kOwnCaption, true);
    item->setText(caption);
}
