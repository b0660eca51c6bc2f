#include "keywellicon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A rice stalk: a curved stem with grains along its top.
void drawStalk(QPainter& p, const QRectF& r, const QColor& color)
{
    QPainterPath stem;
    stem.moveTo(r.left() + r.width() * 0.50, r.bottom());
    stem.cubicTo(r.left() + r.width() * 0.50, r.top() + r.height() * 0.45,
                 r.left() + r.width() * 0.62, r.top() + r.height() * 0.15,
                 r.left() + r.width() * 0.90, r.top() + r.height() * 0.20);
    p.setPen(QPen(color, qMax(1.0, r.width() * 0.07), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const int grains = 5;
    for (int i = 0; i < grains; ++i) {
        const qreal t = 0.25 + 0.15 * i;
        const QPointF at = stem.pointAtPercent(qMin(t, 0.98));
        const qreal len = r.width() * 0.16, wid = r.width() * 0.08;
        for (int side : {-1, 1}) {
            p.save();
            p.translate(at);
            p.rotate(-stem.angleAtPercent(qMin(t, 0.98)) + side * 50);
            p.drawEllipse(QRectF(0, -wid / 2, len, wid));
            p.restore();
        }
    }
}

} // namespace

QImage KeywellIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient green(tile.topLeft(), tile.bottomRight());
    green.setColorAt(0, QColor(0x5c, 0xb0, 0x4c));
    green.setColorAt(1, QColor(0x1f, 0x6b, 0x3a));
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);

    // A key cap in the lower right, the stalk growing behind it.
    drawStalk(p, QRectF(s * 0.10, s * 0.08, s * 0.55, s * 0.62), QColor(0xf3, 0xd6, 0x6b));
    const QRectF key(s * 0.38, s * 0.42, s * 0.50, s * 0.46);
    p.setBrush(QColor(0xd8, 0xe4, 0xd2));
    p.drawRoundedRect(key.translated(0, s * 0.04), s * 0.08, s * 0.08);
    p.setBrush(QColor(0xfb, 0xfd, 0xf8));
    p.drawRoundedRect(key, s * 0.08, s * 0.08);
    if (size >= 32) {
        QFont font(u"Noto Sans CJK SC"_qs);
        font.setPixelSize(int(key.height() * 0.72));
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x1f, 0x6b, 0x3a));
        p.drawText(key, Qt::AlignCenter, u"键"_qs);
    } else {
        p.setBrush(QColor(0x1f, 0x6b, 0x3a));
        p.drawRect(QRectF(key.left() + key.width() * 0.25, key.top() + key.height() * 0.62,
                          key.width() * 0.5, qMax(1.0, key.height() * 0.14)));
    }
    return image;
}

QIcon KeywellIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(KeywellIconImage(size)));
    return icon;
}
