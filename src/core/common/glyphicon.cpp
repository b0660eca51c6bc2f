/*
 * Draws one bold character centred on a rounded tile in a transparent square image; two functions
 * supply fixed looks for it.
 */
#include "glyphicon.h"

#include <QFont>
#include <QPainter>

using namespace Qt::StringLiterals;

QImage GlyphIconImage(const GlyphIconLook& look, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Lengths follow size: at 48 pixels the frame is 3 wide and inset by 3, and the glyph's font
    // is 33 pixels high.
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

GlyphIconLook ChamaIconLook()
{
    return {u'查', QColor(0, 0, 255), QColor(0, 0, 160), QColor(240, 246, 255)};
}

GlyphIconLook ZigenIconLook()
{
    return {u'字', QColor(0, 130, 50), QColor(0, 110, 40), QColor(236, 250, 238)};
}
