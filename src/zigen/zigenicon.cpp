#include "zigenicon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {
QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 110, 40), size / 16.0));
    p.setBrush(QColor(236, 250, 238));
    const qreal m = size / 16.0;
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size / 6.0, size / 6.0);
    QFont font(u"宋体"_s);
    font.setPixelSize(size * 11 / 16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 130, 50));
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, u"字"_s);
    return pixmap;
}
} // namespace

QIcon ZigenIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(drawIcon(size));
    return icon;
}
