/*
 * Draws the program's pictures in code and lets the icon theme replace those of the actions. The
 * drawing functions share one signature and one coordinate grid, so DrawnImage can run each of
 * them at any size, and DrawnIcon gathers several sizes into a QIcon. Pictures ties the action
 * indexes to drawings and theme names.
 */
#include "app/ArtWork.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Each picture is drawn on a 32 x 32 grid and scaled to the size asked for.
QImage DrawnImage(const Drawing& draw, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.5 and a pen of 2 units is 1 pixel wide; at size 64 it is 4
    // pixels.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return image;
}

QIcon DrawnIcon(const Drawing& draw, std::initializer_list<int> sizes = {16, 32}) {
    QIcon icon;
    // Each size is drawn anew instead of being scaled from another pixmap, which would blur the
    // thin lines.
    for (int size : sizes) icon.addPixmap(QPixmap::fromImage(DrawnImage(draw, size)));
    return icon;
}

const QColor kInk(40, 48, 64);
const QColor kAccent(38, 120, 200);
const QColor kPaper(250, 250, 248);

void Monitor(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(3, 5, 26, 18), 2, 2);
    p.drawLine(QPointF(16, 23), QPointF(16, 27));
    p.drawLine(QPointF(10, 28), QPointF(22, 28));
}

void Window(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 6, 24, 20));
    // The 2-unit outline reaches 1 unit inward from x 4 and y 6, so the band starts at (5, 7) and
    // leaves the outline uncovered.
    p.fillRect(QRectF(5, 7, 22, 5), kAccent);
    p.setPen(QPen(kInk, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // With its 1.5-unit pen the frame spans 0.75 to 31.25 across, just inside the grid.
    p.drawRect(QRectF(1.5, 3.5, 29, 25));
}

void Copy(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 4, 16, 19));
    p.setBrush(QColor(220, 232, 246));
    // Drawn second so that it hides the first sheet where the two overlap.
    p.drawRect(QRectF(12, 10, 16, 19));
}

void Crop(QPainter& p) {
    // Square caps lengthen each end by half the pen, so the line that starts at y 2 is seen from y
    // 0.5.
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::SquareCap));
    p.drawPolyline(QPolygonF({QPointF(8, 2), QPointF(8, 24), QPointF(30, 24)}));
    p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(24, 8), QPointF(24, 30)}));
}

void Save(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.fillRect(QRectF(9, 5, 14, 8), kPaper);
    p.fillRect(QRectF(8, 18, 16, 9), kPaper);
}

void Editor(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 4, 20, 24));
    p.setPen(QPen(kAccent, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 22), QPointF(28, 8));
}

void Select(QPainter& p) {
    p.setPen(QPen(kInk, 2, Qt::DashLine));
    // No brush has been set on this fresh painter, so the frame stays hollow.
    p.drawRect(QRectF(4, 6, 24, 20));
    p.setPen(QPen(kInk, 2));
    p.drawLine(QPointF(16, 10), QPointF(16, 22));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
}

void Draw(QPainter& p) {
    QPainterPath stroke;
    stroke.moveTo(4, 24);
    // The first two points only pull the curve, up and then down, which makes the wave; it ends at
    // (28, 8).
    stroke.cubicTo(10, 10, 16, 30, 28, 8);
    p.setPen(QPen(kAccent, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stroke);
}

void Mail(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 8, 26, 18));
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 19), QPointF(29, 8)}));
}

void Exit(QPainter& p) {
    p.setPen(QPen(QColor(190, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void Undo(QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(10, 12);
    arrow.cubicTo(22, 6, 32, 18, 20, 27);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    // Stroked before the brush is set, because drawPath would otherwise also fill the area between
    // the curve and its chord.
    p.drawPath(arrow);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(13, 5), QPointF(13, 18)}));
}

void Blank(QPainter&) {}

void ProgramPicture(QPainter& p) {
    Monitor(p);
    p.setPen(QPen(kPaper, 2));
    p.setBrush(Qt::NoBrush);
    // The centre is the middle of Monitor's screen, which spans 3 to 29 across and 5 to 23 down.
    p.drawEllipse(QPointF(16, 14), 5, 5);
}

// An empty themeName means the theme is not asked. It must not be null, since ActionPicture reads
// its first character.
struct Picture {
    const char* themeName;
    Drawing draw;
};

// The position in the array is the index callers pass, so entries must keep their places; the
// blank entry holds slot 2 so that the later ones do not shift.
const std::array<Picture, 12>& Pictures() {
    static const std::array<Picture, 12> pictures = {{
        {"video-display", Monitor},           // 0 screen
        {"", Window},                         // 1 window
        {"", Blank},                          // 2 (unused)
        {"edit-copy", Copy},                  // 3 copy
        {"", Crop},                           // 4 crop
        {"document-save-as", Save},           // 5 save
        {"accessories-text-editor", Editor},  // 6 external editor
        {"", Select},                         // 7 select tool
        {"", Draw},                           // 8 draw tool
        {"mail-send", Mail},                  // 9 mail
        {"application-exit", Exit},           // 10 exit
        {"edit-undo", Undo},                  // 11 undo
    }};
    return pictures;
}

// Both directions fill the same box, 8 to 24 across and 12 to 22 down, so the glyph does not jump
// when it flips.
void Triangle(QPainter& p, bool pointingDown) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    if (pointingDown)
        p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(24, 12), QPointF(16, 22)}));
    else
        p.drawPolygon(QPolygonF({QPointF(8, 22), QPointF(24, 22), QPointF(16, 12)}));
}

}  // namespace

QIcon ActionPicture(int index) {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
    // refused too.
    const Picture& picture = Pictures().at(static_cast<size_t>(index));
    const QIcon own = DrawnIcon(picture.draw);
    return *picture.themeName ? QIcon::fromTheme(picture.themeName, own) : own;
}

QIcon RollGlyph(int index) {
    return DrawnIcon([index](QPainter& p) { Triangle(p, index == 0); });
}

QIcon ProgramIcon() { return DrawnIcon(ProgramPicture, {16, 32, 48, 64}); }

QImage ProgramIconImage(int size) { return DrawnImage(ProgramPicture, size); }
