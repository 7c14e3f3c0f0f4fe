// The editor commands of the main window: the tools, undo, copy and crop forwarded to
// the picture document and its controllers, command enabling, and the keys that every
// control of the window previews.
#include "app/MainWindow.h"

#include "editor/PenPickerController.h"
#include "editor/PictureCommands.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>

void MainWindow::UpdateCommandState() {
    CommandInputs inputs;
    inputs.imageShown = rollUp_->rollTag() == 1;
    inputs.imageAreaHeight = rollUp_->imageAreaHeight();
    inputs.undoCount = document_.UndoCount();
    inputs.hasSelection = document_.HasSelection();
    inputs.tool = document_.EffectiveTool();
    const CommandState state = ComputeCommandState(inputs);

    actRollForm->setEnabled(state.rollEnabled);
    for (QAction* action :
         {actSelect, actDraw, actCopy, actSaveScreenShot, actOpenInEditor, actSendViaEmail})
        action->setEnabled(state.editingEnabled);
    actCrop->setEnabled(state.cropEnabled);
    actUndo->setEnabled(state.undoEnabled);
    actSelect->setChecked(state.selectChecked);
    actDraw->setChecked(state.drawChecked);
    pictureView_->setCursor(state.viewCursor == ViewCursor::Cross ? Qt::CrossCursor
                                                                  : Qt::ArrowCursor);
    for (QWidget* control : pickerControls_) control->setVisible(state.pickersVisible);
    btnSelect->setChecked(actSelect->isChecked());
    btnDraw->setChecked(actDraw->isChecked());
}

void MainWindow::actSelectExecute() { document_.ChooseTool(kSelectTool); }

void MainWindow::actDrawExecute() { document_.ChooseTool(kDrawTool); }

void MainWindow::actUndoExecute() { pictureCommands_->Undo(); }

void MainWindow::actCopyExecute() { pictureCommands_->Copy(); }

void MainWindow::actCropExecute() { pictureCommands_->Crop(); }

// Ctrl+Tab toggles the chosen tool; the toggle's change brings the command state up to
// date again.
void MainWindow::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
        UpdateCommandState();
        document_.ToggleTool();
    }
    if (key == Qt::Key_Shift) UpdateCommandState();
    if (modifiers & Qt::KeypadModifier) penPickers_->StepWithKey(key);
}

void MainWindow::FormKeyUp(int, Qt::KeyboardModifiers) { UpdateCommandState(); }

// The Shift key as it stands for the event being handled. X reports the modifiers
// from before the event, so the Shift key's own press and release are taken as
// they come.
void MainWindow::TrackShiftKey(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            document_.SetShiftHeld(key->key() == Qt::Key_Shift
                                       ? event->type() == QEvent::KeyPress
                                       : bool(key->modifiers() & Qt::ShiftModifier));
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            document_.SetShiftHeld(static_cast<QInputEvent*>(event)->modifiers() &
                                   Qt::ShiftModifier);
            break;
        default:
            break;
    }
}

namespace {

// Key events travel from the focus widget up to the window; the first receiver is
// the one that sees each key once.
bool IsFirstReceiver(QObject* watched, QWidget* window) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window) return false;
    QWidget* focus = QApplication::focusWidget();
    return focus ? widget == focus : widget == window;
}

}  // namespace

// The key preview stays with the window: it watches every control of the window and
// knows which one has the focus. It hands the Shift key and Ctrl+Tab to the document and
// the keypad keys to the pen pickers.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool input = type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                       type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove;
    if (input && qobject_cast<QWidget*>(watched) &&
        static_cast<QWidget*>(watched)->window() == this)
        TrackShiftKey(event);
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        IsFirstReceiver(watched, this)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress)
            FormKeyDown(key->key(), key->modifiers());
        else if (!key->isAutoRepeat())
            FormKeyUp(key->key(), key->modifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}
