#include "app/RollUp.h"

#include "app/ArtWork.h"
#include "app/RollUpGeometry.h"
#include "app/WindowVisibility.h"
#include "platform/Desktop.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>

RollUp::RollUp(QMainWindow& window, RollUpControls controls, WindowVisibility& visibility,
               Desktop& desktop, std::function<QSize()> pictureSize)
    : window_(window),
      controls_(std::move(controls)),
      visibility_(visibility),
      desktop_(desktop),
      pictureSize_(std::move(pictureSize)) {
    window_.installEventFilter(this);
}

bool RollUp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        keepRolledUpHeight();
    return false;
}

// The window manager draws its frame outside the window, so what lies above the
// client area within the window is the menu bar alone, at the height the window's
// layout gives it for the window's width.
int RollUp::frameHeight() const {
    const QMenuBar* menu = window_.menuBar();
    const int height = menu->heightForWidth(qMax(window_.width(), menu->minimumWidth()));
    return height >= 0 ? height : menu->sizeHint().height();
}

int RollUp::clientHeight() const { return window_.height() - frameHeight(); }

void RollUp::rollUpUnplaced() {
    setImageShown(false, true);
    imageAreaHeight_ = 0;
}

void RollUp::setImageShown(bool shown, bool force) {
    visibility_.catchUpWithWithdrawal();
    // The controls' places in the client area, also before the window is first shown.
    window_.centralWidget()->layout()->activate();
    const QToolButton& rollButton = controls_.rollButton;
    const QFrame& toolBar = controls_.verticalToolBar;
    const QWidget& lastButton = controls_.lastToolButton;
    RollInputs in;
    in.show = shown;
    in.force = force;
    in.shownNow = rollTag_ == 1;
    in.imageAreaHeight = imageAreaHeight_;
    in.maximised = window_.isMaximized();
    in.clientHeight = clientHeight();
    in.frameHeight = frameHeight();
    in.rollBarBottom = rollButton.y() + rollButton.height();
    in.toolBar.top = toolBar.y();
    in.toolBar.lastButtonBottom = lastButton.y() + lastButton.height();
    in.toolBar.buttonLeft = lastButton.x();
    in.toolBar.border = toolBar.width() - toolBar.contentsRect().width();
    const Rect screen = desktop_.PrimaryScreenRect();
    in.screenLeft = static_cast<int32_t>(screen.Left);
    in.screenTop = static_cast<int32_t>(screen.Top);
    const Rect workArea = desktop_.WorkArea();
    in.workAreaWidth = static_cast<int32_t>(workArea.Width());
    in.workAreaHeight = static_cast<int32_t>(workArea.Height());
    const QSize picture = pictureSize_();
    in.pictureWidth = picture.width();
    in.pictureHeight = picture.height();

    const std::optional<RollChange> change = PlanSetImageShown(in);
    if (!change) return;
    if (!shown) setImageAreaVisible(false);
    applyRollChange(*change, in.frameHeight);
    if (shown) setImageAreaVisible(true);
    controls_.rollButton.setIcon(RollGlyph(shown ? 1 : 0));
    rollTag_ = shown ? 1 : 0;
    emit rolled();
}

// Most window managers maximise the rolled-up window within its fixed height; some
// make it as tall as the screen all the same. The rolled-up window stays rolled up, so
// such a maximise is undone and the window manager puts the window back as it was.
void RollUp::keepRolledUpHeight() {
    if (rollTag_ == 0 && window_.isMaximized() && window_.height() > window_.maximumHeight())
        window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized);
}

void RollUp::setImageAreaVisible(bool shown) {
    for (QWidget* area : controls_.imageArea) area->setVisible(shown);
}

void RollUp::applyRollChange(const RollChange& change, int frameHeight) {
    // The limits come first, so the new height is within them when it is set.
    window_.setMinimumHeight(change.minimumHeight);
    window_.setMaximumHeight(change.maximumHeight == 0 ? QWIDGETSIZE_MAX : change.maximumHeight);
    if (change.placement) {
        // The place is that of the whole window, the window manager's frame included.
        const QMargins frame = visibility_.windowManagerFrame();
        window_.setGeometry(change.placement->left + frame.left(),
                            change.placement->top + frame.top(), change.placement->clientWidth,
                            frameHeight + change.clientHeight);
    } else {
        window_.resize(window_.width(), frameHeight + change.clientHeight);
    }
    if (change.hideAndShow) visibility_.showMaximizedAgain();
    imageAreaHeight_ = change.imageAreaHeight;
}
