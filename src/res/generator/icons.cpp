// Small icons: the control-panel strip, the course-tree strip, the font-kind
// strip and the program icon. The strips are colour-keyed pictures: they are
// drawn with transparency and then flattened onto their key colour.

#include "paint.h"
#include "pictures.h"
#include "res/artwork.h"

#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

const QColor Outline(40, 52, 80);

QPen pen(const QColor& colour, qreal width = 1)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A strip of `count` icons of `cell` size, each drawn by draw(p, index) with
// the painter's origin at the icon's top-left corner.
template <typename Draw> QImage iconStrip(QSize cell, int count, int scale, QRgb key, Draw draw)
{
    QImage picture = NewPicture(QSize(cell.width() * count, cell.height()), scale, Qt::transparent,
                                QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    BeginPainting(p, picture, scale);
    for (int i = 0; i < count; ++i) {
        p.save();
        p.translate(i * cell.width(), 0);
        p.setClipRect(QRect(QPoint(0, 0), cell));
        draw(p, i);
        p.restore();
    }
    p.end();
    return ColourKeyed(picture, key);
}

QLinearGradient vertical(qreal top, qreal bottom, QColor light, QColor dark)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return g;
}

void roundBadge(QPainter& p, QColor light, QColor dark)
{
    p.setPen(pen(dark.darker(150)));
    p.setBrush(vertical(2, 18, light, dark));
    p.drawEllipse(QRectF(2.5, 1.5, 17, 17));
}

// ---- the control-panel icons, in button order ------------------------------

void courseIcon(QPainter& p) // an open book
{
    p.setPen(pen(Outline));
    p.setBrush(QColor(64, 120, 210));
    p.drawRoundedRect(QRectF(1.5, 4.5, 19, 13), 1.5, 1.5);
    p.setBrush(QColor(252, 252, 246));
    QPainterPath left, right;
    left.moveTo(11, 5);
    left.cubicTo(8, 3, 5, 3, 2.5, 4);
    left.lineTo(2.5, 15.5);
    left.cubicTo(5, 14.5, 8, 14.5, 11, 16.5);
    left.closeSubpath();
    right = QTransform(-1, 0, 0, 1, 22, 0).map(left);
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(pen(QColor(150, 160, 180)));
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(4.5, 7.5 + 2.5 * i), QPointF(9, 8 + 2.5 * i));
        p.drawLine(QPointF(13, 8 + 2.5 * i), QPointF(17.5, 7.5 + 2.5 * i));
    }
}

void pauseIcon(QPainter& p)
{
    roundBadge(p, QColor(255, 214, 90), QColor(232, 150, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 6, 2.5, 8));
    p.drawRect(QRectF(12, 6, 2.5, 8));
}

void stopIcon(QPainter& p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(22.5 + 45 * i);
        octagon << QPointF(11 + 8.6 * qCos(a), 10 + 8.6 * qSin(a));
    }
    p.setPen(pen(QColor(140, 20, 20)));
    p.setBrush(vertical(2, 18, QColor(246, 96, 80), QColor(200, 30, 30)));
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 6, 8, 8));
}

void pageShape(QPainter& p, QRectF r)
{
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - 4, r.top());
    page.lineTo(r.right(), r.top() + 4);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(pen(Outline));
    p.setBrush(QColor(252, 252, 255));
    p.drawPath(page);
    p.setPen(pen(QColor(160, 170, 190)));
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 2.5)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 4.5, y));
}

void gotoPageIcon(QPainter& p) // a page with a location pin
{
    pageShape(p, QRectF(2.5, 1.5, 13, 17));
    QPainterPath pin;
    pin.moveTo(16, 19);
    pin.cubicTo(12, 14, 11, 12, 11, 10);
    pin.arcTo(QRectF(11, 5, 10, 10), 180, -180);
    pin.cubicTo(21, 12, 20, 14, 16, 19);
    p.setPen(pen(QColor(130, 20, 20)));
    p.setBrush(vertical(5, 19, QColor(250, 100, 80), QColor(200, 30, 30)));
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 10), 2, 2);
}

// Triangles pointing left (-1) or right (1), with an optional end bar.
void arrowIcon(QPainter& p, int direction, int triangles, bool bar)
{
    p.setPen(pen(QColor(20, 80, 40)));
    p.setBrush(vertical(4, 16, QColor(120, 220, 120), QColor(30, 150, 60)));
    const qreal width = triangles == 2 ? 7 : 9;
    qreal start = triangles == 2 ? 4 : 6.5;
    if (bar) start += direction < 0 ? 2 : -1;
    for (int i = 0; i < triangles; ++i) {
        const qreal x0 = start + i * width;
        QPolygonF t = direction > 0 ? QPolygonF({{x0, 4}, {x0 + width, 10}, {x0, 16}})
                                    : QPolygonF({{x0 + width, 4}, {x0, 10}, {x0 + width, 16}});
        p.drawPolygon(t);
    }
    if (bar) {
        const qreal x = direction < 0 ? start - 3 : start + triangles * width + 0.5;
        p.drawRect(QRectF(x, 4, 2.5, 12));
    }
}

void viewModeIcon(QPainter& p) // a window split into panes
{
    p.setPen(pen(Outline));
    p.setBrush(QColor(250, 252, 255));
    p.drawRect(QRectF(1.5, 2.5, 19, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(74, 107, 198));
    p.drawRect(QRectF(2, 3, 18, 3));
    p.setBrush(QColor(150, 190, 240));
    p.drawRect(QRectF(3.5, 7.5, 5, 8.5));
    p.setBrush(QColor(200, 220, 250));
    p.drawRect(QRectF(10, 7.5, 9, 3.5));
    p.drawRect(QRectF(10, 12.5, 9, 3.5));
}

void settingsIcon(QPainter& p) // a gear
{
    QPainterPath gear;
    const QPointF c(11, 10);
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * 45.0;
        QPainterPath tooth;
        tooth.addRect(QRectF(-2, -9, 4, 5));
        gear.addPath(QTransform().translate(c.x(), c.y()).rotate(a).map(tooth));
    }
    QPainterPath ring;
    ring.addEllipse(c, 6.8, 6.8);
    gear = gear.united(ring);
    QPainterPath hole;
    hole.addEllipse(c, 2.6, 2.6);
    gear = gear.subtracted(hole);
    p.setPen(pen(QColor(50, 60, 80)));
    p.setBrush(vertical(1, 19, QColor(210, 216, 228), QColor(120, 130, 150)));
    p.drawPath(gear);
}

void lookupIcon(QPainter& p) // a magnifier
{
    p.setPen(pen(QColor(60, 60, 70), 3));
    p.drawLine(QPointF(13.5, 13), QPointF(19, 18.5));
    p.setPen(pen(Outline, 1.5));
    p.setBrush(vertical(2, 15, QColor(225, 242, 255), QColor(150, 200, 245)));
    p.drawEllipse(QPointF(9, 8.5), 6.5, 6.5);
    p.setPen(pen(QColor(255, 255, 255), 1.2));
    p.drawArc(QRectF(5, 4.5, 8, 8), 100 * 16, 70 * 16);
}

void chartIcon(QPainter& p) // a small key chart
{
    p.setPen(pen(Outline));
    p.setBrush(QColor(70, 76, 88));
    p.drawRoundedRect(QRectF(0.5, 3.5, 21, 14), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 5 - (row == 2); ++k) {
            const bool lit = (row == 1 && k == 2);
            p.setBrush(lit ? QColor(110, 220, 110) : QColor(236, 238, 242));
            p.drawRect(QRectF(2 + row * 1.5 + k * 3.8, 5 + row * 4, 3, 3));
        }
}

void recordsIcon(QPainter& p) // a bar chart with a rising line
{
    p.setPen(pen(Outline));
    p.drawLine(QPointF(2.5, 2), QPointF(2.5, 17.5));
    p.drawLine(QPointF(2.5, 17.5), QPointF(20.5, 17.5));
    const QColor bars[] = {QColor(240, 170, 40), QColor(80, 170, 90), QColor(70, 120, 220)};
    const qreal heights[] = {6, 10, 13};
    for (int i = 0; i < 3; ++i) {
        p.setPen(pen(bars[i].darker(160)));
        p.setBrush(bars[i]);
        p.drawRect(QRectF(5 + i * 5, 17 - heights[i], 3.5, heights[i]));
    }
}

void aboutIcon(QPainter& p)
{
    roundBadge(p, QColor(120, 170, 250), QColor(40, 90, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(11, 5.8), 1.6, 1.6);
    p.drawRoundedRect(QRectF(9.6, 8.3, 2.8, 7.5), 1, 1);
}

void person(QPainter& p, QPointF at, QColor colour)
{
    p.setPen(pen(colour.darker(170)));
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(at + QPointF(-5, 8));
    body.cubicTo(at + QPointF(-5, 2), at + QPointF(5, 2), at + QPointF(5, 8));
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(250, 214, 180));
    p.drawEllipse(at + QPointF(0, -1.5), 3, 3);
}

void switchUserIcon(QPainter& p)
{
    person(p, {7, 6}, QColor(90, 140, 220));
    person(p, {15, 10}, QColor(90, 180, 110));
}

void exitIcon(QPainter& p) // an open door and an arrow leaving through it
{
    p.setPen(pen(Outline));
    p.setBrush(QColor(150, 96, 60));
    p.drawRect(QRectF(2.5, 1.5, 10, 17));
    p.setBrush(QColor(196, 136, 86));
    p.drawPolygon(QPolygonF({{2.5, 1.5}, {8.5, 3.5}, {8.5, 19.5}, {2.5, 18.5}}));
    p.setPen(pen(QColor(180, 30, 30), 2.2));
    p.drawLine(QPointF(11, 10), QPointF(19, 10));
    p.drawPolyline(QPolygonF({{16, 7}, {19.5, 10}, {16, 13}}));
}

void statisticsIcon(QPainter& p) // a calendar page with a rising trend line
{
    p.setPen(pen(Outline));
    p.setBrush(QColor(250, 250, 252));
    p.drawRoundedRect(QRectF(1.5, 2.5, 19, 16), 1.5, 1.5);
    p.setBrush(QColor(214, 64, 52));
    p.drawRect(QRectF(1.5, 2.5, 19, 4));
    p.setPen(pen(QColor(90, 96, 110), 1.2));
    p.drawLine(QPointF(6, 1), QPointF(6, 4.5));
    p.drawLine(QPointF(16, 1), QPointF(16, 4.5));
    p.setPen(pen(QColor(70, 120, 220), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{4, 15.5}, {8, 12}, {11.5, 13.5}, {17.5, 8.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 170, 90));
    p.drawEllipse(QPointF(17.5, 8.5), 1.8, 1.8);
}

void controlIcon(QPainter& p, int index)
{
    switch (index) {
    case 0:
        courseIcon(p);
        break;
    case 1:
        pauseIcon(p);
        break;
    case 2:
        stopIcon(p);
        break;
    case 3:
        gotoPageIcon(p);
        break;
    case 4:
        arrowIcon(p, -1, 2, true);
        break;
    case 5:
        arrowIcon(p, 1, 2, true);
        break;
    case 6:
        arrowIcon(p, -1, 1, false);
        break;
    case 7:
        arrowIcon(p, 1, 1, false);
        break;
    case 8:
        viewModeIcon(p);
        break;
    case 9:
        settingsIcon(p);
        break;
    case 10:
        lookupIcon(p);
        break;
    case 11:
        chartIcon(p);
        break;
    case 12:
        recordsIcon(p);
        break;
    case 13:
        aboutIcon(p);
        break;
    case 14:
        switchUserIcon(p);
        break;
    case 16:
        statisticsIcon(p);
        break;
    default:
        exitIcon(p);
        break;
    }
}

// ---- course tree ---------------------------------------------------------

void treeDiagram(QPainter& p)
{
    p.setPen(pen(QColor(90, 100, 120)));
    p.drawLine(QPointF(5, 6), QPointF(5, 12.5));
    p.drawLine(QPointF(5, 8.5), QPointF(10, 8.5));
    p.drawLine(QPointF(5, 12.5), QPointF(10, 12.5));
    p.setPen(pen(QColor(40, 80, 150)));
    p.setBrush(QColor(110, 160, 230));
    p.drawRect(QRectF(2.5, 1.5, 6, 4.5));
    p.setBrush(QColor(250, 220, 110));
    p.drawRect(QRectF(10.5, 6.5, 5, 4));
    p.drawRect(QRectF(10.5, 10.5, 5, 4));
}

void gem(QPainter& p, QColor light, QColor dark)
{
    const QPolygonF outline({{5, 2.5}, {13, 2.5}, {16.5, 6.5}, {9, 14.5}, {1.5, 6.5}});
    p.setPen(pen(dark.darker(150)));
    p.setBrush(vertical(2, 15, light, dark));
    p.drawPolygon(outline);
    p.setPen(pen(light.lighter(130), 0.8));
    p.drawPolyline(QPolygonF({{1.5, 6.5}, {16.5, 6.5}}));
    p.drawPolyline(QPolygonF({{5, 2.5}, {7, 6.5}, {9, 14.5}, {11, 6.5}, {13, 2.5}}));
}

void folder(QPainter& p, bool open)
{
    p.setPen(pen(QColor(150, 110, 20)));
    p.setBrush(QColor(236, 190, 70));
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {8, 5}, {15.5, 5}, {15.5, 13.5}, {1.5, 13.5}}));
    if (open) {
        p.setBrush(vertical(7, 14, QColor(255, 230, 140), QColor(240, 196, 80)));
        p.drawPolygon(QPolygonF({{4, 7.5}, {17.5, 7.5}, {15, 13.5}, {1.5, 13.5}}));
    } else {
        p.setBrush(vertical(6, 14, QColor(255, 224, 120), QColor(238, 190, 70)));
        p.drawRect(QRectF(1.5, 6.5, 14, 7));
    }
}

// ---- font kinds ----------------------------------------------------------

void trueTypeSign(QPainter& p)
{
    QFont font = LatinFont(11, true);
    font.setFamily(u"DejaVu Serif"_s);
    p.setFont(font);
    p.setPen(QColor(128, 0, 128));
    p.drawText(QRectF(0, 2, 11, 12), Qt::AlignCenter, u"T"_s);
    p.setPen(QColor(0, 128, 128));
    p.drawText(QRectF(4, 5, 11, 12), Qt::AlignCenter, u"T"_s);
}

void deviceSign(QPainter& p) // a printer
{
    p.setPen(pen(QColor(60, 60, 60)));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(4.5, 2.5, 7, 5));
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(QRectF(1.5, 7.5, 13, 5));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void rasterSign(QPainter& p)
{
    // A letter R made of square dots, as a bitmap face is.
    constexpr const char* rows[] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] == '#')
                p.fillRect(QRectF(2 + x * 2, 3 + y * 2, 2, 2), QColor(0, 128, 128));
}

void fontKind(QPainter& p, int index)
{
    switch (index / 2) {
    case 0:
        trueTypeSign(p);
        break;
    case 1:
        deviceSign(p);
        break;
    default:
        rasterSign(p);
        break;
    }
    if (index % 2) { // fixed pitch: the pink mark, in its exact colour
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRectF(11, 0, 5, 5), QColor(255, 0, 255));
        p.setRenderHint(QPainter::Antialiasing, true);
    }
}

// ---- program icon --------------------------------------------------------

// A key cap with a green shoot growing from it, in a 32 x 32 box; line is
// the outline width in that box.
void programIcon(QPainter& p, qreal line)
{
    const QRectF cap(1.5, 3.5, 29, 27);
    p.setPen(pen(QColor(40, 70, 60), line));
    p.setBrush(vertical(3, 31, QColor(210, 236, 222), QColor(120, 170, 150)));
    p.drawRoundedRect(cap, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(5, 25, QColor(252, 255, 253), QColor(214, 236, 224)));
    p.drawRoundedRect(QRectF(5, 5.5, 22, 19), 3.5, 3.5);

    QPainterPath stem;
    stem.moveTo(16, 23);
    stem.cubicTo(16, 17, 15.5, 14, 16, 10);
    p.setPen(pen(QColor(40, 130, 50), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    QPainterPath left, right;
    left.moveTo(16, 15);
    left.cubicTo(12, 16, 7, 13, 7, 8);
    left.cubicTo(12, 8, 15, 11, 16, 15);
    right.moveTo(16, 12);
    right.cubicTo(18, 7, 22, 5, 26, 5.5);
    right.cubicTo(25.5, 10, 21, 13, 16, 12);
    p.setPen(pen(QColor(30, 110, 40), line * 0.8));
    p.setBrush(vertical(5, 16, QColor(130, 220, 100), QColor(50, 160, 60)));
    p.drawPath(left);
    p.drawPath(right);
}

} // namespace

QImage DrawControlIcons(int scale)
{
    return iconStrip(QSize(Artwork::ControlIconWidth, 20), Artwork::ControlIconCount, scale,
                     Artwork::ControlIconKey, controlIcon);
}

QImage DrawTreeIcons(int scale)
{
    return iconStrip(QSize(Artwork::TreeIconWidth, 16), 5, scale, Artwork::TreeIconKey,
                     [](QPainter& p, int index) {
                         switch (index) {
                         case 0:
                             treeDiagram(p);
                             break;
                         case 1:
                             gem(p, QColor(214, 150, 246), QColor(128, 40, 170));
                             break;
                         case 2:
                             gem(p, QColor(150, 200, 255), QColor(30, 90, 200));
                             break;
                         default:
                             folder(p, index == 4);
                             break;
                         }
                     });
}

QImage DrawFontKinds(int scale)
{
    return iconStrip(QSize(Artwork::FontKindWidth, 17), 6, scale, Artwork::FontKindKey, fontKind);
}

QImage DrawProgramIcon(int size)
{
    QImage picture =
        NewPicture(QSize(size, size), 1, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    BeginPainting(p, picture, 1);
    p.scale(size / 32.0, size / 32.0);
    // About one device pixel of outline at every size, never less than 1/2.
    programIcon(p, qBound(0.25, 32.0 / size, 1.0));
    return picture;
}
