#include "programicon.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

QIcon IconFromPictures(std::span<const int> sizes, const std::function<QString(int)>& path)
{
    // Pictures are decoded when a size is first drawn, not when the icon is
    // made: start-up asks for this icon before any window shows.
    QIcon icon;
    for (int size : sizes) {
        const QString file = path(size);
        if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QImage GlyphIconImage(const GlyphIconLook& look, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 16.0;
    p.setPen(QPen(look.frame, m));
    p.setBrush(look.face);
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size / 6.0, size / 6.0);
    QFont font(u"宋体"_s);
    font.setPixelSize(size * 11 / 16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(look.ink);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(look.glyph)));
    return image;
}

QIcon GlyphIcon(const GlyphIconLook& look)
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(GlyphIconImage(look, size)));
    return icon;
}
