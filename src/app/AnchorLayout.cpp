/*
 * Places widgets by design rectangles and moves or stretches them by their anchors. AddControl
 * records a control; when Qt calls setGeometry, Place works out each rectangle afresh from the
 * design values, so clamping in a small parent leaves no trace once it grows again. The layout
 * owns the items in entries_ until takeAt hands one to its caller.
 */
#include "app/AnchorLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

AnchorLayout::AnchorLayout(QWidget* parent, QSize designSize)
    : QLayout(parent), designSize_(designSize) {
    setContentsMargins(0, 0, 0, 0);
    // Without this the layout would impose its size limits on the parent widget.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchorLayout::~AnchorLayout() {
    for (auto& e : entries_) delete e.item;
}

void AnchorLayout::AddControl(QWidget* control, QRect designRect, unsigned anchors) {
    addChildWidget(control);
    entries_.push_back({new QWidgetItem(control), designRect, anchors});
    invalidate();
}

namespace {

// One axis: the start and the length in a parent of the given extent.
std::pair<int, int> PlaceAxis(int start, int length, bool nearAnchor, bool farAnchor,
                              int designExtent, int extent) {
    // With a design extent of 300, a start of 200 and a length of 80, the far gap is 20. At extent
    // 400 both anchors give length 180, and the far one alone gives start 300. At extent 100 both
    // would give -120, hence the clamp to 0.
    const int farDistance = designExtent - (start + length);
    if (nearAnchor && farAnchor) return {start, std::max(0, extent - farDistance - start)};
    if (farAnchor) return {extent - farDistance - length, length};
    return {start, length};
}

}  // namespace

QRect AnchorLayout::Place(QRect designRect, unsigned anchors, QSize designSize, QSize parentSize) {
    const auto [x, w] = PlaceAxis(designRect.x(), designRect.width(), anchors & kAnchorLeft,
                                  anchors & kAnchorRight, designSize.width(), parentSize.width());
    const auto [y, h] =
        PlaceAxis(designRect.y(), designRect.height(), anchors & kAnchorTop,
                  anchors & kAnchorBottom, designSize.height(), parentSize.height());
    return QRect(x, y, w, h);
}

void AnchorLayout::addItem(QLayoutItem* item) {
    entries_.push_back({item, item->geometry(), kAnchorLeftTop});
}

QLayoutItem* AnchorLayout::itemAt(int index) const {
    // Qt walks a layout's items until it gets a null, so an index past the end must be answered.
    return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = entries_[static_cast<size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    return item;
}

int AnchorLayout::count() const { return static_cast<int>(entries_.size()); }

QSize AnchorLayout::sizeHint() const { return designSize_; }

QSize AnchorLayout::minimumSize() const { return QSize(0, 0); }

void AnchorLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // The controls take their rectangles as they are, whatever size they would prefer.
    for (const auto& e : entries_) {
        const QRect placed = Place(e.designRect, e.anchors, designSize_, rect.size());
        // Place counts from (0, 0), so the layout's origin is added here. Items without a widget
        // are left as they are.
        if (QWidget* control = e.item->widget())
            control->setGeometry(placed.translated(rect.topLeft()));
    }
}
