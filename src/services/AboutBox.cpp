/*
 * Lays out the about dialog at fixed pixel positions and connects its two links to the desktop
 * shell. The constructor sets the font and size, createControls makes the child widgets, and
 * setTexts, which writes through the pointers set there, runs last. A click on a link runs a
 * callback that hands an address to the Shell, which is held by reference and must outlive the
 * dialog.
 */
#include "services/AboutBox.h"

#include "platform/Shell.h"
#include "services/ServiceSettings.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <functional>

namespace {

constexpr QSize kClientSize(386, 218);
constexpr int kPictureSize = 48;

// Single bits, so a panel can ask for several edges at once: left, top and bottom give 1 | 2 | 4 =
// 7.
enum Edge { kEdgeLeft = 1, kEdgeTop = 2, kEdgeBottom = 4 };

// A panel whose chosen edges are drawn as an etched line (a shadow and a light line).
class EdgePanel : public QWidget {
public:
    EdgePanel(QWidget* parent, const char* name, QRect rect, int edges, bool white)
        : QWidget(parent), edges_(edges) {
        setObjectName(name);
        setGeometry(rect);
        if (white) {
            // A child widget leaves its background to the parent unless this is set, so the white
            // in the palette would not show without it.
            setAutoFillBackground(true);
            QPalette palette = this->palette();
            palette.setColor(QPalette::Window, Qt::white);
            setPalette(palette);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = Qt::white;
        const int right = width() - 1;
        const int bottom = height() - 1;
        if (edges_ & kEdgeTop)
            DrawEtched(painter, shadow, light, QLine(0, 0, right, 0), QPoint(0, 1));
        // Drawn one row above the last so that the light line still falls inside the panel: at a
        // height of 65 the shadow is row 63 and the light line row 64.
        if (edges_ & kEdgeBottom)
            DrawEtched(painter, shadow, light, QLine(0, bottom - 1, right, bottom - 1),
                       QPoint(0, 1));
        if (edges_ & kEdgeLeft)
            DrawEtched(painter, shadow, light, QLine(0, 0, 0, bottom), QPoint(1, 0));
    }

private:
    static void DrawEtched(QPainter& painter, const QColor& shadow, const QColor& light, QLine line,
                           QPoint step) {
        painter.setPen(shadow);
        painter.drawLine(line);
        painter.setPen(light);
        painter.drawLine(line.translated(step));
    }

    int edges_;
};

// A label that runs a command when it is clicked, shown as a blue link with a hand.
class LinkLabel : public QLabel {
public:
    LinkLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), onClick_(std::move(onClick)) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        setPalette(palette);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only inside the label, so a press can still be called off by dragging
    // away before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

QFont TahomaFont(int pixelHeight, bool bold = false) {
    QFont font("Tahoma");
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// A rect of zero width asks for a label as wide as its text. The links use it so that the
// clickable area ends where their words do.
QLabel* PlaceLabel(QLabel* label, const char* name, QRect rect, const QFont& font) {
    label->setObjectName(name);
    label->setFont(font);
    label->move(rect.topLeft());
    if (rect.width() > 0)
        label->resize(rect.size());
    else
        label->adjustSize();  // sized to its text once the text is set
    return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* owner, Shell& shell, const QIcon& programIcon,
                   const QString& hotkeysNote)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell) {
    setObjectName("frmAbout");
    // Has to come before createControls, which passes font() on to several labels.
    setFont(TahomaFont(11));
    setFixedSize(kClientSize);
    createControls(programIcon);
    setTexts(hotkeysNote);
}

void AboutBox::createControls(const QIcon& programIcon) {
    const QFont text = TahomaFont(13);
    titlePanel = new EdgePanel(this, "Panel1", QRect(0, 0, kClientSize.width(), 65),
                               kEdgeLeft | kEdgeTop | kEdgeBottom, true);
    // At most 48 pixels wide and centred in 52, the picture leaves 2 pixels free at each side, the
    // width of the panel's etched left edge.
    programPicture = PlaceLabel(new QLabel(titlePanel), "Image1", QRect(0, 0, 52, 61), font());
    programPicture->setAlignment(Qt::AlignCenter);
    programPicture->setPixmap(programIcon.pixmap(kPictureSize, kPictureSize));
    programName =
        PlaceLabel(new QLabel(titlePanel), "Label1", QRect(58, 8, 320, 25), TahomaFont(21, true));
    version =
        PlaceLabel(new QLabel(titlePanel), "Label2", QRect(82, 39, 296, 18), TahomaFont(13, true));
    copyright = PlaceLabel(new QLabel(this), "Label3", QRect(8, 75, 370, 16), font());
    rightsReserved = PlaceLabel(new QLabel(this), "Label4", QRect(8, 95, 370, 16), font());
    // The panel covers rows 119 to 128 and the web labels start at 127. They are made later, so
    // they stack above it and get the clicks there.
    upperDivider = new EdgePanel(this, "Panel2", QRect(8, 119, 370, 10), kEdgeTop, false);
    webCaption = PlaceLabel(new QLabel(this), "Label5", QRect(8, 127, 49, 18), text);
    webLink = PlaceLabel(new LinkLabel(this, [this] { openWebSite(); }), "Label7",
                         QRect(63, 127, 0, 0), text);
    mailCaption = PlaceLabel(new QLabel(this), "Label6", QRect(8, 151, 49, 18), text);
    mailLink = PlaceLabel(new LinkLabel(this, [this] { writeMail(); }), "Label8",
                          QRect(63, 151, 0, 0), text);
    lowerDivider = new EdgePanel(this, "Panel3", QRect(8, 175, 370, 8), kEdgeTop, false);
    hotkeys = PlaceLabel(new QLabel(this), "hotkeys", QRect(8, 185, 280, 25), font());
    hotkeys->setWordWrap(true);
    closeButton = new QPushButton("&Close", this);
    closeButton->setObjectName("Button1");
    // Ends at 296 + 82 = 378, level with the dividers, which start at 8 and are 370 wide.
    closeButton->setGeometry(296, 185, 82, 25);
    // Esc rejects the dialog as well, which ends the modal run the same way.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void AboutBox::setTexts(const QString& hotkeysNote) {
    setWindowTitle(QString("About ") + kProgramTitle);
    programName->setText(kProgramTitle);
    version->setText(kAboutVersion);
    copyright->setText(QString::fromUtf8("Copyright \u00a9 Pelimond Software"));
    rightsReserved->setText("All rights reserved.");
    webCaption->setText("Web:");
    webLink->setText(WebSiteAddress);
    // The label was sized while still empty, so it has to be measured again or the address would
    // be cut off.
    webLink->adjustSize();
    mailCaption->setText("Email: ");
    mailLink->setText(SupportMailAddress);
    mailLink->adjustSize();
    hotkeys->setText(hotkeysNote);
}

void AboutBox::openWebSite() { shell_.Open(WebSiteAddress); }

void AboutBox::writeMail() { shell_.Open(std::string(kMailtoPrefix) + SupportMailAddress); }
