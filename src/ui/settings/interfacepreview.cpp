/*
 * Paints a small picture of the typing view from a set of look values, back to front: background
 * colour, picture, veil of the background colour, frame, then two sample lines.
 * DrawInterfacePreview does the whole job on an image it creates and returns; DrawPicture only
 * places the background picture. Nothing is kept between calls. Opacity and composition mode are
 * painter state, so each step that changes them puts them back before the next one draws.
 */
#include "interfacepreview.h"

#include "settings/viewsettings.h"
#include "typing/renderfonts.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal HalfAlpha = 127 / 255.0;

void DrawPicture(QPainter& p, const QImage& picture, int viewWidth, int W, int H, int mode)
{
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return;
    // The picture shrinks as much as the preview is smaller than the view. With W = 300, viewWidth
    // = 1200 and a 600 by 400 picture, sw is 150 and sh is 100.
    const int sw = viewWidth > 0 ? int(qreal(W) / viewWidth * w) : w;
    const int sh = int(qreal(sw) / w * h);
    switch (mode) {
    case ViewSettings::Centre:
        if (sw > 0 && sh > 0) p.drawImage(QRect((W - sw) / 2, (H - sh) / 2, sw, sh), picture);
        break;
    case ViewSettings::Stretch:
        p.drawImage(QRect(0, 0, W, H), picture);
        break;
    default: {
        // A picture scaled below one pixel would never cover the preview.
        if (sw <= 0 || sh <= 0) break;
        const QImage tile = picture.scaled(sw, sh);
        for (int y = 0; y < H; y += sh)
            for (int x = 0; x < W; x += sw)
                p.drawImage(QPoint(x, y), tile);
        break;
    }
    }
}

} // namespace

QImage DrawInterfacePreview(const ViewSettings::Look& v, const QImage& picture, int viewWidth,
                            QSize size)
{
    const int W = size.width(), H = size.height();
    QImage image(size, QImage::Format_RGB32);
    const QColor back = ColorFromBgr(v.backColor);
    image.fill(back);
    // An empty size makes a null image, on which a painter cannot begin, so it is returned as it
    // is.
    if (W <= 0 || H <= 0) return image;
    QPainter p(&image);

    if (v.backgroundType == ViewSettings::Picture && !picture.isNull()) {
        QImage natural = picture;
        // At a ratio of 2 the tiles would be drawn at half their pixel size and leave gaps, since
        // DrawPicture steps by pixel size. The change is made on a copy, so the caller's picture
        // keeps its ratio.
        natural.setDevicePixelRatio(1.0);
        DrawPicture(p, natural, viewWidth, W, H, v.bitMode);
        // The veil is the complement of the opacity: 50 gives 255 - 127 = 128, 100 gives 0 and
        // leaves the picture untouched, and 0 covers it completely.
        const int alpha = 255 - int(v.opacity / 100.0 * 255);
        if (alpha > 0) {
            p.setOpacity(alpha / 255.0);
            p.fillRect(QRect(0, 0, W, H), back);
            p.setOpacity(1.0);
        }
    }

    // The outline of (3, 3) to (W - 3, H - 3), inside that figure.
    p.setPen(ColorFromBgr(v.viewFrameColor));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width, so W = 200 draws columns 3
    // to 196.
    p.drawRect(QRect(3, 3, W - 7, H - 7));

    QFont chinese = RenderFonts::MakeFont(v.chiFontName, v.fontHeight, v.fontBold);
    QFont english = RenderFonts::MakeFont(v.engFontName, v.fontHeight, v.fontBold);
    chinese.setLetterSpacing(QFont::AbsoluteSpacing, v.charExtra);
    english.setLetterSpacing(QFont::AbsoluteSpacing, v.charExtra);
    const QFontMetrics cm(chinese), em(english);
    const int left = 10, right = W - 10;
    int top = 10;

    // Draws chi in the Chinese font and eng after it, each centred in a line
    // of height lineHeight; returns the width of chi.
    const auto drawPair = [&](const QString& chi, const QString& eng, int lineHeight) {
        const int cw = cm.horizontalAdvance(chi);
        p.setFont(chinese);
        // drawText takes the baseline, not the top. With top 10, a line of 20, and a font of
        // height 16 and ascent 12, the baseline is 10 + 2 + 12 = 24.
        p.drawText(QPoint(left, top + (lineHeight - cm.height()) / 2 + cm.ascent()), chi);
        p.setFont(english);
        p.drawText(QPoint(left + cw, top + (lineHeight - em.height()) / 2 + em.ascent()), eng);
        return cw;
    };

    const QString sample = u"示例"_s;
    const int L = qMax(cm.height(), em.height());
    const QColor text = ColorFromBgr(v.textColor);
    p.setPen(text);
    drawPair(sample, u"abc"_s, L);

    const int c = cm.horizontalAdvance(sample.left(1));
    switch (v.focusCharTip) {
    case ViewSettings::FocusInvert:
        // Exclusive-or with white flips every colour bit under the first character, so the text
        // just drawn there shows inverted.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(left, top, c, L), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case ViewSettings::FocusUnderline:
        for (int x = 0; x < c; x += 3) {
            p.drawPoint(left + x, top + L + 1);
            p.drawPoint(left + x, top + L + 2);
        }
        break;
    case ViewSettings::FocusBlock:
        p.setOpacity(HalfAlpha);
        p.fillRect(QRect(left, top + (L - cm.height()) / 2, c, L), ColorFromBgr(v.focusCharBack));
        p.setOpacity(1.0);
        break;
    default:
        break;
    }

    top += v.rowExtra + L;
    if (v.showCurrentLineBack) {
        p.setOpacity(HalfAlpha);
        p.fillRect(QRect(left, top, right - left, L), ColorFromBgr(v.currentLineBack));
        p.setOpacity(1.0);
    }
    const QString wrong = u"错误"_s, wrongEng = u"ABC"_s;
    const int L2 = qMax(cm.height(), em.height());
    const int wrongWidth =
        cm.horizontalAdvance(wrong) + em.horizontalAdvance(wrongEng) + v.charExtra;
    // Filled after the current-line band and before the text, so it hides the band over its width
    // and the characters stay on top.
    p.fillRect(QRect(left, top, wrongWidth, L), ColorFromBgr(v.wrongBackColor));
    p.setPen(ColorFromBgr(v.wrongTextColor));
    drawPair(wrong, wrongEng, L2);
    return image;
}
