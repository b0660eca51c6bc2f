#include "paint.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString firstInstalled(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        if (installed.contains(family)) return family;
    return {};
}

QString latinFamily()
{
    static const QString family = firstInstalled({u"DejaVu Sans"_s});
    return family;
}

QString cjkFamily()
{
    static const QString family =
        firstInstalled({u"Noto Sans CJK SC"_s, u"AR PL UMing CN"_s, u"AR PL UMing TW"_s});
    return family;
}

QString umingFamily()
{
    static const QString family = firstInstalled({u"AR PL UMing CN"_s, u"AR PL UMing TW"_s});
    return family;
}

QFont makeFont(const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QImage NewPicture(QSize size, int scale, QColor fill, QImage::Format format)
{
    QImage picture(size * scale, format);
    picture.fill(fill);
    return picture;
}

void BeginPainting(QPainter& p, QImage& picture, int scale)
{
    p.begin(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
}

QFont LatinFont(int pixelSize, bool bold)
{
    return makeFont(latinFamily(), pixelSize, bold);
}

QFont CjkFont(const QPainter& p, int pixelSize, bool bold)
{
    // Small Chinese text reads best as the crisp pixel strikes of AR PL UMing
    // (what a Song face looks like at these sizes); larger text anti-aliased.
    const int devicePixels = qRound(pixelSize * p.worldTransform().m22());
    if (devicePixels <= 16 && !umingFamily().isEmpty()) {
        QFont font = makeFont(umingFamily(), pixelSize, bold);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
    return makeFont(cjkFamily(), pixelSize, bold);
}

QString MissingFonts()
{
    QStringList missing;
    if (latinFamily().isEmpty()) missing << u"DejaVu Sans (fonts-dejavu-core)"_s;
    if (cjkFamily().isEmpty())
        missing << u"Noto Sans CJK SC (fonts-noto-cjk) or AR PL UMing (fonts-arphic-uming)"_s;
    return missing.join(u", "_s);
}

const KeyLook& NormalKey()
{
    static const KeyLook look{QColor(88, 92, 100),   QColor(186, 189, 194), QColor(250, 250, 251),
                              QColor(224, 226, 229), QColor(38, 40, 44),    QColor(110, 112, 118)};
    return look;
}

const KeyLook& HighlightedKey()
{
    // Deep enough for the keyboard's white order digits to stand out.
    static const KeyLook look{QColor(14, 80, 22),  QColor(40, 140, 50), QColor(118, 212, 106),
                              QColor(62, 170, 64), QColor(0, 44, 8),    QColor(16, 90, 26)};
    return look;
}

QRectF KeyFace(const QRect& rect)
{
    return QRectF(rect).adjusted(3, 2, -3, -5);
}

void DrawKeyCap(QPainter& p, const QList<QRect>& rects, const KeyLook& look)
{
    // Outline on the pixel centres so that the 1-pixel border stays inside.
    QPainterPath body, face;
    for (const QRect& r : rects) {
        QPainterPath part, top;
        part.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        top.addRoundedRect(KeyFace(r), 3, 3);
        body = body.united(part);
        face = face.united(top);
    }
    p.save();
    p.setPen(QPen(look.border, 1));
    p.setBrush(look.side);
    p.drawPath(body);
    const QRectF box = face.boundingRect();
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, look.faceTop);
    shade.setColorAt(1, look.faceBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(face);
    p.restore();
}

QImage ColourKeyed(const QImage& argb, QRgb key)
{
    const QImage source = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = in[x];
            QRgb opaque = qRgb(qRed(c), qGreen(c), qBlue(c));
            // A drawn pixel that happens to hit the key colour would vanish.
            if (opaque == (key | 0xff000000)) opaque = qRgb(qRed(c) ^ 1, qGreen(c), qBlue(c));
            line[x] = qAlpha(c) < 128 ? key : opaque;
        }
    }
    return out;
}
