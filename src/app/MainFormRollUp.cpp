// The two heights of the main window: rolled up to the capture buttons, or showing
// the tool bars and the picture.
#include "app/MainFormUnit.h"

#include "app/ArtWork.h"
#include "app/RollUpGeometry.h"

#include <QFrame>
#include <QLayout>
#include <QMenuBar>
#include <QToolButton>

// The window manager draws its frame outside the window, so what lies above the
// client area within the window is the menu bar alone, at the height the window's
// layout gives it for the window's width.
int TfrmPMDMain::FrameHeight() const {
    const int height = menuBar()->heightForWidth(qMax(width(), menuBar()->minimumWidth()));
    return height >= 0 ? height : menuBar()->sizeHint().height();
}

int TfrmPMDMain::ClientHeight() const { return height() - FrameHeight(); }

void TfrmPMDMain::SetImageShown(bool shown, bool force) {
    CatchUpWithWithdrawal();
    // The controls' places in the client area, also before the window is first shown.
    centralWidget()->layout()->activate();
    RollInputs in;
    in.show = shown;
    in.force = force;
    in.shownNow = RollTag() == 1;
    in.imageAreaHeight = ImageAreaHeight;
    in.maximised = isMaximized();
    in.clientHeight = ClientHeight();
    in.frameHeight = FrameHeight();
    in.rollBarBottom = btnRollForm->y() + btnRollForm->height();
    in.toolBar.top = clbVToolbar->y();
    in.toolBar.lastButtonBottom = btnOpenInEditor->y() + btnOpenInEditor->height();
    in.toolBar.buttonLeft = btnOpenInEditor->x();
    in.toolBar.border = clbVToolbar->width() - clbVToolbar->contentsRect().width();
    const Rect workArea = platform_.desktop->WorkArea();
    in.workAreaWidth = static_cast<int32_t>(workArea.Width());
    in.workAreaHeight = static_cast<int32_t>(workArea.Height());
    in.pictureWidth = imgScreenShot->Bitmap().Width();
    in.pictureHeight = imgScreenShot->Bitmap().Height();

    const std::optional<RollChange> change = PlanSetImageShown(in);
    if (!change) return;
    if (!shown) SetImageAreaVisible(false);
    ApplyRollChange(*change, in.frameHeight);
    if (shown) SetImageAreaVisible(true);
    btnRollForm->setIcon(RollGlyph(shown ? 1 : 0));
    rollTag_ = shown ? 1 : 0;
    UpdateCommandState();
}

void TfrmPMDMain::SetImageAreaVisible(bool shown) {
    for (QWidget* area :
         {pnlBackground, static_cast<QWidget*>(clbVToolbar), static_cast<QWidget*>(clbHToolbar)})
        area->setVisible(shown);
}

void TfrmPMDMain::ApplyRollChange(const RollChange& change, int frameHeight) {
    // The limits come first, so the new height is within them when it is set.
    setMinimumHeight(change.minimumHeight);
    setMaximumHeight(change.maximumHeight == 0 ? QWIDGETSIZE_MAX : change.maximumHeight);
    if (change.placement) {
        // The place is that of the whole window, the window manager's frame included.
        const QMargins frame = WindowManagerFrame();
        setGeometry(change.placement->left + frame.left(), change.placement->top + frame.top(),
                    change.placement->clientWidth, frameHeight + change.clientHeight);
    } else {
        resize(width(), frameHeight + change.clientHeight);
    }
    // Growing to the new limits takes a maximised window out of its maximised state
    // at the window manager; asked for that state again once shown, it fills the
    // screen under its new limits.
    if (change.hideAndShow) {
        WithdrawWindow();
        CatchUpWithWithdrawal();
        show();
        platform_.desktop->MaximizeWindow(NativeWindow());
    }
    ImageAreaHeight = change.imageAreaHeight;
}

void TfrmPMDMain::actRollFormExecute() { SetImageShown(RollTag() == 0, false); }
