// The clock strip, the return mark, the panel background, the sign-in
// dialog's background and the pause picture.

#include "paint.h"
#include "pictures.h"
#include "res/artwork.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace {

// ---- clock strip ---------------------------------------------------------

const QColor SegmentOn(70, 255, 150);
const QColor SegmentOff(10, 30, 18);

// Seven segments a-g of a digit in a 15 x 25 cell: top, upper right, lower
// right, bottom, lower left, upper left, middle.
constexpr unsigned char DigitSegments[10] = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

QPolygonF segment(int index)
{
    constexpr qreal l = 3, r = 12, t = 3, m = 12.5, b = 22, w = 1.2; // half thickness w
    const auto horizontal = [](qreal x0, qreal x1, qreal y) {
        return QPolygonF(
            {{x0, y}, {x0 + w, y - w}, {x1 - w, y - w}, {x1, y}, {x1 - w, y + w}, {x0 + w, y + w}});
    };
    const auto vertical = [](qreal x, qreal y0, qreal y1) {
        return QPolygonF(
            {{x, y0}, {x + w, y0 + w}, {x + w, y1 - w}, {x, y1}, {x - w, y1 - w}, {x - w, y0 + w}});
    };
    const qreal g = 0.6; // gap between neighbouring segments
    switch (index) {
    case 0:
        return horizontal(l + g, r - g, t);
    case 1:
        return vertical(r, t + g, m - g);
    case 2:
        return vertical(r, m + g, b - g);
    case 3:
        return horizontal(l + g, r - g, b);
    case 4:
        return vertical(l, m + g, b - g);
    case 5:
        return vertical(l, t + g, m - g);
    default:
        return horizontal(l + g, r - g, m);
    }
}

void drawDigit(QPainter& p, int digit)
{
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 7; ++s) {
        p.setBrush(DigitSegments[digit] >> s & 1 ? SegmentOn : SegmentOff);
        p.drawPolygon(segment(s));
    }
}

// ---- return mark ---------------------------------------------------------

// A return arrow, one character per pixel.
constexpr const char* ReturnArrow[9] = {
    ".........", ".......#.", ".......#.", "..#....#.", ".##....#.",
    "########.", ".##......", "..#......", ".........",
};

// ---- background ----------------------------------------------------------

// One rice stalk of the background: a bending stem with grains hanging off it.
void drawStalk(QPainter& p, QPointF root, QPointF tip, qreal bend, qreal scale, QColor color)
{
    QPainterPath stem;
    stem.moveTo(root);
    stem.quadTo(QPointF(root.x() + bend, (root.y() + tip.y()) / 2), tip);
    p.setPen(QPen(color, 1.6 * scale, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 9; ++i) {
        const qreal t = 0.55 + 0.05 * i;
        const QPointF at = stem.pointAtPercent(t);
        const qreal angle = -stem.angleAtPercent(t);
        for (int side : {-1, 1}) {
            p.save();
            p.translate(at);
            p.rotate(angle + side * 35 + 180);
            p.drawEllipse(QRectF(0, -2.2 * scale, 8 * scale, 4.4 * scale));
            p.restore();
        }
    }
    // A long leaf from the lower stem.
    QPainterPath leaf;
    const QPointF base = stem.pointAtPercent(0.25);
    leaf.moveTo(base);
    leaf.quadTo(base + QPointF(-30 * scale, -25 * scale), base + QPointF(-55 * scale, -10 * scale));
    leaf.quadTo(base + QPointF(-28 * scale, -17 * scale), base);
    p.drawPath(leaf);
}

void softCircle(QPainter& p, QPointF centre, qreal radius, QColor colour)
{
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, colour);
    QColor edge = colour;
    edge.setAlpha(0);
    glow.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
}

} // namespace

QImage DrawClockStrip(int scale)
{
    constexpr int w = Artwork::ClockGlyphWidth;
    QImage picture = NewPicture(QSize(14 * w, 25), scale, Qt::black);
    QPainter p;
    BeginPainting(p, picture, scale);
    for (int digit = 0; digit < 10; ++digit) {
        p.save();
        p.translate(digit * w, 0);
        drawDigit(p, digit);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(SegmentOn);
    const qreal colon = Artwork::ClockColon * w + w / 2.0;
    p.drawEllipse(QPointF(colon, 8), 1.6, 1.6);
    p.drawEllipse(QPointF(colon, 17), 1.6, 1.6);

    const qreal play = Artwork::ClockPlay * w;
    p.setBrush(SegmentOn);
    p.drawPolygon(QPolygonF({{play + 3.5, 6}, {play + 12.5, 12.5}, {play + 3.5, 19}}));
    const qreal pause = Artwork::ClockPause * w;
    p.setBrush(QColor(255, 196, 40));
    p.drawRect(QRectF(pause + 3.5, 6.5, 3, 12));
    p.drawRect(QRectF(pause + 8.5, 6.5, 3, 12));
    const qreal stop = Artwork::ClockStop * w;
    p.setBrush(QColor(255, 84, 64));
    p.drawRect(QRectF(stop + 3, 7, 9, 11));
    return picture;
}

QImage DrawReturnMark(int scale)
{
    // Drawn pixel by pixel: the view recolours it by colour key, so there
    // are only two colours and no blended edges.
    QImage picture = NewPicture(QSize(18, 9), scale, QColor(0, 255, 255));
    for (int copy = 0; copy < 2; ++copy)
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (ReturnArrow[y][x] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            picture.setPixel((copy * 9 + x) * scale + dx, y * scale + dy,
                                             qRgb(0, 0, 0));
    return picture;
}

QImage DrawBackground(int scale)
{
    const QSize size(390, 312);
    QImage picture = NewPicture(size, scale, Qt::black);
    QPainter p;
    BeginPainting(p, picture, scale);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(34, 70, 150));
    sky.setColorAt(0.55, QColor(52, 112, 196));
    sky.setColorAt(1, QColor(24, 52, 120));
    p.fillRect(QRectF(QPointF(0, 0), size), sky);

    softCircle(p, {70, 60}, 120, QColor(120, 180, 255, 90));
    softCircle(p, {330, 250}, 150, QColor(90, 150, 240, 80));
    softCircle(p, {300, 40}, 70, QColor(200, 230, 255, 60));
    softCircle(p, {40, 280}, 90, QColor(40, 90, 200, 90));

    // Sweeping bands of light across the picture.
    for (int i = 0; i < 6; ++i) {
        QPainterPath wave;
        const qreal y0 = 120 + i * 26;
        wave.moveTo(-10, y0);
        wave.cubicTo(110, y0 - 70 + i * 6, 250, y0 + 60 - i * 4, 400, y0 - 30);
        p.setPen(
            QPen(QColor(200, 226, 255, 46 - i * 5), 10 - i * 1.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        p.setPen(QPen(QColor(230, 244, 255, 70 - i * 8), 1));
        p.drawPath(wave);
    }
    // A scatter of small bright points.
    constexpr QPointF stars[] = {{46, 30},   {152, 22},  {240, 70}, {356, 110}, {110, 200},
                                 {268, 180}, {186, 286}, {20, 150}, {330, 296}, {214, 128}};
    for (int i = 0; i < int(std::size(stars)); ++i)
        softCircle(p, stars[i], 3 + i % 3, QColor(235, 245, 255, 150));
    return picture;
}

QImage DrawSignInBackground()
{
    // Drawn straight at 24 bits and 1x, as the dialog shows it.
    QImage image(390, 312, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Morning light over a green field. The dialog shows about the upper
    // left 355 x 230 pixels, so the field and the stalks lie inside that.
    QLinearGradient sky(0, 0, 0, 230);
    sky.setColorAt(0.0, QColor(0xf8, 0xfc, 0xf3));
    sky.setColorAt(0.6, QColor(0xe6, 0xf2, 0xdb));
    sky.setColorAt(1.0, QColor(0xc8, 0xe3, 0xb3));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(330, 30), 150);
    sun.setColorAt(0, QColor(255, 244, 200, 180));
    sun.setColorAt(1, QColor(255, 244, 200, 0));
    p.fillRect(image.rect(), sun);

    // Two soft hills.
    QPainterPath far;
    far.moveTo(0, 200);
    far.cubicTo(110, 168, 230, 215, 390, 172);
    far.lineTo(390, 312);
    far.lineTo(0, 312);
    p.fillPath(far, QColor(0x9c, 0xcb, 0x83, 150));
    QPainterPath near;
    near.moveTo(0, 222);
    near.cubicTo(140, 196, 260, 232, 390, 200);
    near.lineTo(390, 312);
    near.lineTo(0, 312);
    p.fillPath(near, QColor(0x6e, 0xae, 0x5a, 170));

    // Ripe stalks on the right, below the buttons.
    drawStalk(p, QPointF(300, 240), QPointF(268, 122), 30, 0.9, QColor(0x4f, 0x8f, 0x3f, 200));
    drawStalk(p, QPointF(322, 240), QPointF(318, 104), 22, 1.0, QColor(0xc9, 0x9a, 0x2e, 220));
    drawStalk(p, QPointF(340, 240), QPointF(352, 130), 8, 0.85, QColor(0x5f, 0x9f, 0x45, 200));

    // A row of key caps along the foot of the picture.
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.setBrush(QColor(255, 255, 255, 70));
    for (int i = 0; i < 14; ++i)
        p.drawRoundedRect(QRectF(8 + i * 27.5, 240, 23, 16), 3, 3);
    return image;
}

QImage DrawPausePicture(int scale)
{
    // A cup of tea: time for a break.
    QImage picture =
        NewPicture(QSize(64, 64), scale, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    BeginPainting(p, picture, scale);

    // Saucer.
    QLinearGradient saucer(0, 52, 0, 60);
    saucer.setColorAt(0, QColor(250, 250, 252));
    saucer.setColorAt(1, QColor(196, 204, 216));
    p.setPen(QPen(QColor(110, 120, 140), 1));
    p.setBrush(saucer);
    p.drawEllipse(QRectF(6, 50, 52, 11));

    // Handle, then the cup over it.
    p.setPen(QPen(QColor(110, 120, 140), 1));
    p.setBrush(Qt::NoBrush);
    QPen handle(QColor(236, 240, 246), 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(handle);
    p.drawArc(QRectF(40, 30, 16, 15), -80 * 16, 170 * 16);
    p.setPen(QPen(QColor(110, 120, 140), 1));
    p.drawArc(QRectF(37.5, 27.5, 21, 20), -78 * 16, 166 * 16);

    QPainterPath cup;
    cup.moveTo(12, 28);
    cup.lineTo(48, 28);
    cup.cubicTo(48, 44, 42, 54, 30, 54);
    cup.cubicTo(18, 54, 12, 44, 12, 28);
    QLinearGradient china(12, 0, 48, 0);
    china.setColorAt(0, QColor(214, 222, 234));
    china.setColorAt(0.35, QColor(255, 255, 255));
    china.setColorAt(1, QColor(200, 210, 226));
    p.setPen(QPen(QColor(110, 120, 140), 1));
    p.setBrush(china);
    p.drawPath(cup);
    // A green band round the cup and the tea inside.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(74, 160, 90));
    p.save();
    p.setClipPath(cup);
    p.drawRect(QRectF(10, 36, 40, 3));
    p.restore();
    QLinearGradient tea(0, 26, 0, 31);
    tea.setColorAt(0, QColor(176, 196, 80));
    tea.setColorAt(1, QColor(120, 150, 40));
    p.setPen(QPen(QColor(110, 120, 140), 1));
    p.setBrush(tea);
    p.drawEllipse(QRectF(12, 25, 36, 6));

    // Steam.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal x = 21 + i * 9;
        QPainterPath curl;
        curl.moveTo(x, 22);
        curl.cubicTo(x - 5, 17, x + 5, 13, x, 8 - (i % 2) * 2);
        p.setPen(QPen(QColor(150, 170, 200, 200), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curl);
    }
    return picture;
}
