#pragma once

#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

// The share of inked pixels that only one of two glyphs inks, both drawn at
// the same pen position: near 0 for glyphs a reader cannot tell apart.
inline double InkDifference(const QFont& font, QChar a, QChar b)
{
    const QFontMetrics metrics(font);
    const auto draw = [&](QChar c) {
        QImage image(metrics.height() * 2, metrics.height() * 2, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(4, metrics.ascent() + 2, QString(c));
        return image;
    };
    const QImage first = draw(a), second = draw(b);
    int either = 0, one = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const bool inA = qGray(first.pixel(x, y)) < 128, inB = qGray(second.pixel(x, y)) < 128;
            either += inA || inB;
            one += inA != inB;
        }
    return either ? double(one) / either : 0;
}
