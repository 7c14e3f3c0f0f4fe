#pragma once

#include <QLayout>
#include <QRect>
#include <vector>

// The sides of its parent a control keeps its distance to when the parent is resized.
enum Anchor : unsigned {
    kAnchorLeft = 1,
    kAnchorTop = 2,
    kAnchorRight = 4,
    kAnchorBottom = 8,
    kAnchorLeftTop = kAnchorLeft | kAnchorTop,
    kAnchorAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
};

// Places each control at its design rectangle within a design client size and keeps
// the distances to its anchored sides as the parent grows or shrinks.
class AnchorLayout : public QLayout {
public:
    AnchorLayout(QWidget* parent, QSize designSize);
    ~AnchorLayout() override;

    void AddControl(QWidget* control, QRect designRect, unsigned anchors);
    // The rectangle a control takes in a parent of the given size.
    static QRect Place(QRect designRect, unsigned anchors, QSize designSize, QSize parentSize);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect designRect;
        unsigned anchors;
    };
    QSize designSize_;
    std::vector<Entry> entries_;
};
