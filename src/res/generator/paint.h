#pragma once

// Shared drawing tools of the artwork generator. Every picture is drawn in
// its logical pixel size with a painter scaled by 1 or 2, so the 2x picture
// has the same layout at twice the detail.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

// A blank picture of size × scale pixels, filled with `fill`.
QImage NewPicture(QSize size, int scale, QColor fill, QImage::Format format = QImage::Format_RGB32);

// A painter on the picture, scaled to logical pixels, anti-aliased.
void BeginPainting(QPainter& p, QImage& picture, int scale);

// Faces the build machine has (the packages list installs them). The CJK face
// is Noto Sans CJK SC, else AR PL UMing CN; at 16 device pixels and less it is
// AR PL UMing without anti-aliasing. MissingFonts() names what lacks.
QFont LatinFont(int pixelSize, bool bold = false);
QFont CjkFont(const QPainter& p, int pixelSize, bool bold = false);
QString MissingFonts();

// The look of a key face: grey for the normal half, green for the
// highlighted half.
struct KeyLook
{
    QColor border, side, faceTop, faceBottom, ink, faintInk;
};
const KeyLook& NormalKey();
const KeyLook& HighlightedKey();

// A key whose outline is the union of the given pixel rectangles (one for an
// ordinary key, two for the L-shaped Enter). It covers exactly those pixels.
void DrawKeyCap(QPainter& p, const QList<QRect>& rects, const KeyLook& look);
inline void DrawKeyCap(QPainter& p, const QRect& rect, const KeyLook& look)
{
    DrawKeyCap(p, QList<QRect>{rect}, look);
}
// The lighter top face of a key, where its labels go.
QRectF KeyFace(const QRect& rect);

// Colour-keyed pictures: pixels drawn less than half opaque become the key
// colour, the rest fully opaque in their own colour. So the edges stay crisp
// and no pixel blends with the key colour into a fringe.
QImage ColourKeyed(const QImage& argb, QRgb key);
