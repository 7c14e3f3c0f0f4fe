#include "capture/WindowSelectHintUnit.h"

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

QPoint HintCornerPosition(int tag, const Rect& primaryScreen, QSize hintSize) {
    if (tag == 0)
        return QPoint(primaryScreen.Left + kCornerMargin, primaryScreen.Top + kCornerMargin);
    return QPoint(primaryScreen.Right - hintSize.width() - kCornerMargin,
                  primaryScreen.Bottom - hintSize.height() - kCornerMargin);
}

TfrmWindowSelectHint::TfrmWindowSelectHint(const Desktop& desktop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      desktop_(desktop) {
    setObjectName("frmWindowSelectHint");
    setFixedSize(kClientSize);
    setFont(TahomaFont(11));
    FillBackground(this, Qt::red);
    CreateControls();
    FormCreate();
}

void TfrmWindowSelectHint::CreateControls() {
    pnlBackground = new QWidget(this);
    pnlBackground->setObjectName("pnlBackground");
    pnlBackground->setGeometry(8, 8, 224, 150);
    FillBackground(pnlBackground, Qt::white);

    Label1 = MakeLabel(pnlBackground, "Label1", QRect(8, 8, 209, 17), "Selected window: ", false);
    Label1->setFont(TahomaFont(16));
    Label3 = MakeLabel(pnlBackground, "Label3", QRect(8, 31, 209, 82), "None", true);
    Label2 = MakeLabel(pnlBackground, "Label2", QRect(8, 119, 209, 14),
                       "Click on selected window to capture it", true);
    Label4 = MakeLabel(pnlBackground, "Label4", QRect(8, 131, 209, 14),
                       "Or click the right mouse button to cancel", true);
    for (QLabel* label : {Label1, Label2, Label4}) GrowToItsText(label);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TfrmWindowSelectHint::Timer1Timer);
    Timer1->start();
}

void TfrmWindowSelectHint::FormCreate() {
    Tag = 0;
    move(HintCornerPosition(Tag, desktop_.PrimaryScreenRect(), size()));
}

void TfrmWindowSelectHint::Timer1Timer() {
    if (!IsMouseOver()) return;
    Tag = Tag != 0 ? 0 : 1;
    move(HintCornerPosition(Tag, desktop_.PrimaryScreenRect(), size()));
}

bool TfrmWindowSelectHint::IsMouseOver() const {
    // QRect's right and bottom are the last pixels inside.
    return frameGeometry().contains(QCursor::pos());
}
