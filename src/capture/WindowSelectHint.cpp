#include "capture/WindowSelectHint.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace {

constexpr QSize kClientSize(240, 166);
constexpr int kCornerMargin = 10;
constexpr int kTimerInterval = 100;  // ms

// Tahoma, or where it is missing a font of about its width, so that the one-line
// texts of the hint fit their labels.
QFont TahomaFont(int pixelHeight) {
    QFont font;
    font.setFamilies(
        {"Tahoma", "Liberation Sans", "Arial", "Nimbus Sans", "DejaVu Sans Condensed"});
    font.setPixelSize(pixelHeight);
    return font;
}

void FillBackground(QWidget* widget, Qt::GlobalColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect rect, const char* caption,
                  bool wordWrap) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wordWrap);
    // Window titles are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Fonts with more line spacing than Tahoma would have the text of a one-line label
// cut at the bottom: such a label grows downwards as far as its text needs.
void GrowToItsText(QLabel* label) {
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(QPoint(0, 0), label->size()), int(label->alignment()) | Qt::TextWordWrap,
        label->text());
    label->resize(label->width(), std::max(label->height(), needed.height()));
}

}  // namespace

QPoint HintCornerPosition(int corner, const Rect& primaryScreen, QSize hintSize) {
    if (corner == 0)
        return QPoint(primaryScreen.Left + kCornerMargin, primaryScreen.Top + kCornerMargin);
    return QPoint(primaryScreen.Right - hintSize.width() - kCornerMargin,
                  primaryScreen.Bottom - hintSize.height() - kCornerMargin);
}

WindowSelectHint::WindowSelectHint(const Desktop& desktop, bool aboveOverlay)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           (aboveOverlay ? Qt::BypassWindowManagerHint : Qt::WindowFlags())),
      desktop_(desktop) {
    setObjectName("frmWindowSelectHint");
    setFixedSize(kClientSize);
    setFont(TahomaFont(11));
    FillBackground(this, Qt::red);
    CreateControls();
    MoveToCorner(0);  // FormCreate
}

void WindowSelectHint::CreateControls() {
    background_ = new QWidget(this);
    background_->setObjectName("pnlBackground");
    background_->setGeometry(8, 8, 224, 150);
    FillBackground(background_, Qt::white);

    caption_ = MakeLabel(background_, "Label1", QRect(8, 8, 209, 17), "Selected window: ", false);
    caption_->setFont(TahomaFont(16));
    title_ = MakeLabel(background_, "Label3", QRect(8, 31, 209, 82), "None", true);
    clickHint_ = MakeLabel(background_, "Label2", QRect(8, 119, 209, 14),
                           "Click on selected window to capture it", true);
    cancelHint_ = MakeLabel(background_, "Label4", QRect(8, 131, 209, 14),
                            "Or click the right mouse button to cancel", true);
    for (QLabel* label : {caption_, clickHint_, cancelHint_}) GrowToItsText(label);

    cornerTimer_ = new QTimer(this);
    cornerTimer_->setObjectName("Timer1");
    cornerTimer_->setInterval(kTimerInterval);
    connect(cornerTimer_, &QTimer::timeout, this, &WindowSelectHint::MoveAwayFromThePointer);
    cornerTimer_->start();
}

void WindowSelectHint::MoveAwayFromThePointer() {
    if (IsMouseOver()) MoveToCorner(corner_ != 0 ? 0 : 1);
}

void WindowSelectHint::MoveToCorner(int corner) {
    corner_ = corner;
    move(HintCornerPosition(corner_, desktop_.PrimaryScreenRect(), size()));
}

bool WindowSelectHint::IsMouseOver() const {
    // QRect's right and bottom are the last pixels inside.
    return frameGeometry().contains(QCursor::pos());
}
