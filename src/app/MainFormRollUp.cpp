// The two heights of the main window: rolled up to the capture buttons, or showing
// the tool bars and the picture.
#include "app/MainFormUnit.h"

#include "app/ArtWork.h"

#include <QFrame>
#include <QMenuBar>
#include <QToolButton>

namespace {
// The bottom of the roll bar in the client area.
constexpr int kRollBarBottom = 63 + 17;
}  // namespace

void TfrmPMDMain::SetImageShown(bool shown, bool force) {
    if (!force && RollTag() == (shown ? 1 : 0)) return;
    const int frameHeight = menuBar()->sizeHint().height();
    for (QWidget* area : {pnlBackground, static_cast<QWidget*>(clbVToolbar),
                          static_cast<QWidget*>(clbHToolbar)})
        area->setVisible(shown);
    if (shown) {
        setMinimumHeight(frameHeight + 136 + 223 + 44 + 5);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), frameHeight + kRollBarBottom + (ImageAreaHeight > 1 ? ImageAreaHeight : 600));
        if (ImageAreaHeight == 0) ImageAreaHeight = 1;
    } else {
        ImageAreaHeight = centralWidget()->height() - kRollBarBottom;
        setMinimumHeight(frameHeight + kRollBarBottom);
        setMaximumHeight(frameHeight + kRollBarBottom);
        resize(width(), frameHeight + kRollBarBottom);
    }
    btnRollForm->setIcon(RollGlyph(shown ? 1 : 0));
    rollTag_ = shown ? 1 : 0;
    UpdateCommandState();
}

void TfrmPMDMain::actRollFormExecute() { SetImageShown(RollTag() == 0, false); }
