#include "viewrenderer.h"

#include "aids/ckb.h"
#include "aids/keyboardmodel.h"
#include "common/loadimagefile.h"
#include "common/randombetween.h"
#include "res/artwork.h"
#include "settings/viewsettings.h"
#include "typing/pagelayout.h"
#include "typing/typingrun.h"

#include <QPainter>
#include <algorithm>
#include <climits>

namespace {

constexpr char16_t Return = 13;
constexpr char16_t Blank = 32;
constexpr QRgb Cyan = 0xff00ffff;
constexpr qreal HalfAlpha = 127 / 255.0;
// Above and below a row: the underline of the focus marking lies under it.
constexpr int RowMargin = 4;

QRgb opaque(const QColor& c)
{
    return c.rgb() | 0xff000000;
}

// Sets font and pen only when they change: a page draws hundreds of glyphs
// in a handful of fonts and colours.
class GlyphPen
{
public:
    explicit GlyphPen(QPainter& p) : p(p) {}

    void Use(const QFont& font, const QColor& color)
    {
        if (&font != lastFont) {
            p.setFont(font);
            lastFont = &font;
        }
        if (color != lastColor || !colorSet) {
            p.setPen(color);
            lastColor = color;
            colorSet = true;
        }
    }

private:
    QPainter& p;
    const QFont* lastFont = nullptr;
    QColor lastColor;
    bool colorSet = false;
};

} // namespace

ViewRenderer::ViewRenderer()
{
    Apply(ViewSettings().look);
}

QColor ViewRenderer::GreyOf(QColor back, QColor text)
{
    const auto mix = [](int b, int t) {
        return int(b * 0.607843137254902 + t * 0.39215686274509803);
    };
    return QColor(mix(back.red(), text.red()), mix(back.green(), text.green()),
                  mix(back.blue(), text.blue()));
}

void ViewRenderer::Apply(const ViewSettings::Look& s)
{
    int which = 0;
    if (!fontsMade || s.fontHeight != fontHeight || s.fontBold != fontBold) {
        which = RenderFonts::Both;
    } else {
        if (s.chiFontName != chiFontName) which |= RenderFonts::Chinese;
        if (s.engFontName != engFontName) which |= RenderFonts::English;
    }
    chiFontName = s.chiFontName;
    engFontName = s.engFontName;
    fontHeight = s.fontHeight;
    fontBold = s.fontBold;
    if (which) fonts.MakeFonts(which, chiFontName, engFontName, fontHeight, fontBold);
    fontsMade = true;
    changedFonts = which;

    textColor = ColorFromBgr(s.textColor);
    wrongTextColor = ColorFromBgr(s.wrongTextColor);
    backColor = ColorFromBgr(s.backColor);
    wrongBackColor = ColorFromBgr(s.wrongBackColor);
    currentLineBack = ColorFromBgr(s.currentLineBack);
    viewFrameColor = ColorFromBgr(s.viewFrameColor);
    focusCharBack = ColorFromBgr(s.focusCharBack);
    grey = GreyOf(backColor, textColor);
    showCurrentLineBack = s.showCurrentLineBack;
    rightCharGray = s.rightCharGray;
    focusCharTip = s.focusCharTip;
    backgroundType = s.backgroundType;
    pictureFilePath = s.pictureFilePath;
    bitMode = s.bitMode;
    opacity = s.opacity;

    // The surface shows the old colours or picture: it is painted again.
    background = QImage();
    ColourReturnMark();
}

// --- background -------------------------------------------------------------

bool ViewRenderer::PaintBackground(QSize client)
{
    return PaintBackground(client, pictureFilePath, backgroundType, false);
}

bool ViewRenderer::PaintBackground(QSize client, const QString& picturePath, int backgroundKind,
                                   bool pictureMustLoad)
{
    QImage picture;
    if (backgroundKind == ViewSettings::Picture) picture = LoadImageFile(picturePath);
    if (picture.isNull() && pictureMustLoad) return false;

    QImage surface(client, QImage::Format_RGB32);
    surface.fill(backColor);
    if (!picture.isNull()) {
        picture.setDevicePixelRatio(1.0); // natural pixel size
        QPainter p(&surface);
        const int W = client.width(), H = client.height();
        const int w = picture.width(), h = picture.height();
        switch (bitMode) {
        case ViewSettings::Centre:
            p.drawImage(QPoint((W - w) / 2, (H - h) / 2), picture);
            break;
        case ViewSettings::Stretch:
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, W, H), picture);
            break;
        default:
            for (int y = 0; y < H; y += h)
                for (int x = 0; x < W; x += w)
                    p.drawImage(QPoint(x, y), picture);
            break;
        }
        const int alpha = OpacityAlpha(opacity);
        if (alpha > 0) {
            p.setOpacity(alpha / 255.0);
            p.fillRect(QRect(0, 0, W, H), backColor);
        }
    }
    background = std::move(surface);
    return true;
}

void ViewRenderer::DrawFrames(const PageLayout& layout)
{
    if (background.isNull()) return;
    QPainter p(&background);
    p.setPen(viewFrameColor);
    p.setBrush(Qt::NoBrush);
    // A 1-pixel outline inside the frame: QPainter's outline of (l, t, w-1, h-1).
    const auto outline = [&](const ViewRect& r) {
        if (r.Width() > 0 && r.Height() > 0)
            p.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    };
    outline(layout.Frame());
    if (layout.Mode() == PageLayout::TwoBoxes) outline(layout.LowerFrame());
}

void ViewRenderer::PrepareBackground(QSize client, const PageLayout& layout)
{
    PaintBackground(client);
    DrawFrames(layout);
}

// --- return mark --------------------------------------------------------------

void ViewRenderer::ColourReturnMark()
{
    QImage mark = Artwork::Load(Artwork::ReturnMark).convertToFormat(QImage::Format_ARGB32);
    mark.setDevicePixelRatio(1.0);
    if (mark.isNull()) {
        // Without the resource the mark is a plain block of the cell's size.
        mark = QImage(PageLayout::ReturnMarkWidth, PageLayout::ReturnMarkHeight,
                      QImage::Format_ARGB32);
        mark.fill(Qt::black);
    }
    const QRgb a = opaque(textColor);
    const QRgb b = opaque(grey);
    QRgb key = Cyan;
    if (a == Cyan || b == Cyan) {
        do {
            key = qRgb(NextRandom15() & 0xFF, NextRandom15() & 0xFF, NextRandom15() & 0xFF);
        } while (key == 0xff000000 || key == a || key == b);
    }
    const int w = mark.width();
    const bool recolour = !(a == 0xff000000 && b == 0xff000000);
    for (int y = 0; y < mark.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mark.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb& px = line[x];
            const QRgb v = px | 0xff000000;
            if (v == Cyan)
                px = key;
            else if (recolour)
                px = x < w / 2 ? a : b;
        }
    }
    returnKey = key;
    // The transparent copy: key pixels are skipped.
    for (int y = 0; y < mark.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mark.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (line[x] == key) line[x] = 0;
    }
    returnMark = std::move(mark);
}

// --- painting -----------------------------------------------------------------

int ViewRenderer::charWidth(const TypingRun& run, char16_t c) const
{
    // The same rules as the layout's widths, from the same measured fonts.
    if (c == Return) return PageLayout::ReturnMarkWidth / 2;
    if (c == Blank)
        return run.Language() == TextLanguage::English ? fonts.EnglishWidth(c)
                                                       : fonts.ChineseWidth(c);
    return c < 128 ? fonts.EnglishWidth(c) : fonts.ChineseWidth(c);
}

void ViewRenderer::Paint(QPainter& p, const QRect& client, const TypingRun& run, bool hasFocus,
                         const Preedit* preedit, const QRegion* dirty) const
{
    // The focus changes nothing in the picture: the caret is the caller's.
    Q_UNUSED(hasFocus);
    const PageLayout& layout = run.Layout();
    if (background.size() != client.size()) {
        const_cast<ViewRenderer*>(this)->PrepareBackground(client.size(), layout);
    }
    p.save();
    p.setOpacity(1.0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(client.topLeft(), background);
    p.translate(client.topLeft());

    const qsizetype P = run.PageStart();
    const qsizetype E = run.PageEnd();
    if (run.HasLesson() && P >= 0 && E > P && E <= run.TextLength()) {
        const CHARDATA* cells = run.Cells();
        const int mode = layout.Mode();
        const int lh = layout.LineHeight();
        const int o = layout.TypedRowOffset();
        const int extra = layout.Options().charExtra;
        const qsizetype C = std::clamp(run.Caret(), P, E);
        const qsizetype S = std::clamp(std::max(run.RunStart(), P), P, E);
        const qsizetype D = mode == PageLayout::Overlay ? C : S;
        const int markW = returnMark.width() / 2;
        const int markH = returnMark.height();
        const int engTop = (lh - fonts.EnglishHeight()) / 2 + fonts.EnglishAscent();
        const int chiTop = (lh - fonts.ChineseHeight()) / 2 + fonts.ChineseAscent();
        GlyphPen pen(p);
        // Rows outside the dirty region are skipped rather than clipped glyph
        // by glyph; a row takes its marks a few pixels above and below.
        const auto shown = [&](int y) {
            return !dirty || dirty->intersects(QRect(client.left(), client.top() + y - RowMargin,
                                                     client.width(), lh + 2 * RowMargin));
        };

        // One character at its cell plus a row offset; CRs as one half of the mark.
        const auto draw = [&](char16_t c, int x, int y, const QColor& color, bool greyMark) {
            if (c == Return) {
                p.drawImage(QPoint(x, y + (lh - markH) / 2), returnMark,
                            QRect(greyMark ? markW : 0, 0, markW, markH));
                return;
            }
            if (c <= Blank) return; // nothing to see
            const bool english = c < 128;
            pen.Use(english ? fonts.EnglishFont() : fonts.ChineseFont(), color);
            p.drawText(x, y + (english ? engTop : chiTop), QString(QChar(c)));
        };

        // Done part.
        for (qsizetype i = P; i < D; ++i)
            if (shown(cells[i].y)) draw(cells[i].target, cells[i].x, cells[i].y, grey, true);

        // Target part.
        for (qsizetype i = D; i < E; ++i) {
            const CHARDATA& cell = cells[i];
            if (!shown(cell.y)) continue;
            const bool greyRight = i < C && rightCharGray && cell.typed == cell.target;
            draw(cell.target, cell.x, cell.y, greyRight ? grey : textColor, false);
        }

        // Current line: half background, half line colour.
        if (mode != PageLayout::Overlay && showCurrentLineBack && run.Caret() >= 0 &&
            run.Caret() < run.TextLength() && run.Caret() < E) {
            const ViewRect t = layout.TextRect();
            const QRect row(t.left, cells[C].y + o, t.Width(), lh);
            p.fillRect(row, currentLineBack);
            p.setOpacity(HalfAlpha);
            p.drawImage(row.topLeft(), background, row);
            p.setOpacity(1.0);
        }

        // Typed part.
        for (qsizetype i = S; i < C; ++i) {
            const CHARDATA& cell = cells[i];
            const bool wrong = cell.typed != cell.target;
            if (mode == PageLayout::Overlay && !wrong) continue;
            const int y = cell.y + o;
            if (!shown(y)) continue;
            if (wrong) {
                p.fillRect(QRect(cell.x, y, charWidth(run, cell.target) + extra, lh),
                           wrongBackColor);
                draw(cell.typed, cell.x, y, wrongTextColor, false);
            } else {
                draw(cell.typed, cell.x, y, rightCharGray ? grey : textColor, false);
            }
        }

        drawFocus(p, run);
        if (preedit && !preedit->IsEmpty()) drawPreedit(p, run, *preedit);
    }

    if (keyboard) {
        p.setOpacity(1.0);
        keyboard->Draw(p, background);
    }
    p.restore();
}

ViewRenderer::KeySpot ViewRenderer::SpotOf(const TypingRun& run)
{
    return {run.PageStart(), run.Caret(), run.FocusStart(), run.FocusEnd()};
}

QRegion ViewRenderer::KeyRegion(const TypingRun& run, const KeySpot& before,
                                const QRect& client) const
{
    QRegion region;
    const qsizetype P = run.PageStart();
    const qsizetype E = run.PageEnd();
    if (!run.HasLesson() || E <= P) return region;
    const CHARDATA* cells = run.Cells();
    const PageLayout& layout = run.Layout();
    const int lh = layout.LineHeight();
    const int o = layout.TypedRowOffset();
    const auto strip = [&](int y) {
        return QRect(client.left(), client.top() + y - RowMargin, client.width(),
                     lh + 2 * RowMargin);
    };
    // Every row of the cells from..to; a caret past the page's last cell is
    // on that cell's row.
    const auto rows = [&](qsizetype from, qsizetype to) {
        if (from < 0 || to < 0) return;
        from = std::clamp(from, P, E - 1);
        to = std::clamp(to, P, E - 1);
        int last = INT_MIN;
        for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
            if (cells[i].y == last) continue;
            last = cells[i].y;
            region += strip(last);
            if (o != 0) region += strip(last + o);
        }
    };
    rows(before.caret, run.Caret());
    rows(before.focusStart, before.focusEnd);
    rows(run.FocusStart(), run.FocusEnd());
    if (keyboard && run.Keyboard())
        region += run.Keyboard()->PictureRect().united(run.Keyboard()->HandsRect());
    return region;
}

void ViewRenderer::drawFocus(QPainter& p, const TypingRun& run) const
{
    if (focusCharTip == ViewSettings::FocusNone) return;
    const qsizetype P = run.PageStart();
    const qsizetype E = run.PageEnd();
    const qsizetype from = std::max(run.FocusStart(), P);
    const qsizetype to = std::min(run.FocusEnd(), E);
    if (run.FocusStart() < 0 || from >= to) return;

    const CHARDATA* cells = run.Cells();
    const int lh = run.Layout().LineHeight();
    const int extra = run.Layout().Options().charExtra;

    const auto mark = [&](int x, int top, int width) {
        switch (focusCharTip) {
        case ViewSettings::FocusInvert:
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            p.fillRect(QRect(x, top, width, lh), Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        case ViewSettings::FocusUnderline:
            for (int px = x; px <= x + width; px += 3)
                p.fillRect(QRect(px, top + lh + 1, 1, 2), textColor);
            break;
        case ViewSettings::FocusBlock:
            p.setOpacity(HalfAlpha);
            p.fillRect(QRect(x, top, width, lh), focusCharBack);
            p.setOpacity(1.0);
            break;
        default:
            break;
        }
    };

    // One span per row.
    qsizetype i = from;
    while (i < to) {
        const int x = cells[i].x;
        const int top = cells[i].y;
        int width = 0;
        for (; i < to && cells[i].y == top; ++i) {
            const char16_t c = cells[i].target;
            width += charWidth(run, c) + (c == Return ? 0 : extra);
        }
        mark(x, top, width);
    }
}

QRect ViewRenderer::caretCell(const TypingRun& run) const
{
    const PageLayout& layout = run.Layout();
    if (!run.HasLesson() || run.Caret() < 0) return {};
    const CHARDATA* cells = run.Cells();
    const qsizetype c = run.Caret();
    int x, y;
    if (c < run.TextLength()) {
        x = cells[c].x;
        y = cells[c].y;
    } else {
        // At the text end: right after the last cell, not on the unplaced end cell.
        const CHARDATA& last = cells[run.TextLength() - 1];
        x = last.x + charWidth(run, last.target) + layout.Options().charExtra;
        y = last.y;
    }
    return QRect(x, y + layout.TypedRowOffset(), 2, layout.LineHeight());
}

QRect ViewRenderer::CaretRect(const TypingRun& run) const
{
    if (run.Layout().Mode() == PageLayout::Overlay && focusCharTip != ViewSettings::FocusNone)
        return {};
    return caretCell(run);
}

Preedit::Placement ViewRenderer::PlacePreedit(const TypingRun& run, const Preedit& preedit) const
{
    const QRect caret = CompositionRow(caretCell(run), run.Layout());
    if (caret.isEmpty()) return {};
    const ViewRect text = run.Layout().TextRect();
    return preedit.Place(caret, text.left, text.right, run.Layout().Options().charExtra, fonts);
}

QRect ViewRenderer::CaretRect(const TypingRun& run, const Preedit& preedit) const
{
    // Composing shows the caret even where the focus marking stands for it.
    if (preedit.IsEmpty()) return CaretRect(run);
    return preedit.CaretIn(PlacePreedit(run, preedit),
                           CompositionRow(caretCell(run), run.Layout()));
}

QRect ViewRenderer::InputCursorRect(const TypingRun& run, const Preedit& preedit) const
{
    const QRect row = CompositionRow(caretCell(run), run.Layout());
    const QRect r = preedit.IsEmpty() ? row : CaretRect(run, preedit);
    return r.isEmpty() ? row : r;
}

void ViewRenderer::drawPreedit(QPainter& p, const TypingRun& run, const Preedit& preedit) const
{
    const Preedit::Placement place = PlacePreedit(run, preedit);
    if (place.x.empty()) return;
    const int lh = place.height;
    // Over other glyphs (the next row in the overlay mode, or moved left at
    // the row's end) the composition gets a clean box to stay legible.
    if (place.shifted || run.Layout().Mode() == PageLayout::Overlay)
        p.fillRect(place.Box(), backColor);
    const QString& text = preedit.Text();
    for (int i = 0; i < int(text.size()); ++i) {
        const char16_t c = text[i].unicode();
        const int x = place.x[size_t(i)];
        const int w = place.x[size_t(i) + 1] - x;
        bool formatted = false;
        const QTextCharFormat f = preedit.FormatAt(i, &formatted);
        QColor color = textColor;
        if (formatted && f.foreground().style() != Qt::NoBrush) color = f.foreground().color();
        if (formatted && f.background().style() != Qt::NoBrush)
            p.fillRect(QRect(x, place.top, w, lh), f.background().color());
        // Without a format the whole composition is underlined, as input
        // methods expect of a plain text field.
        if (!formatted || f.underlineStyle() != QTextCharFormat::NoUnderline) {
            const QColor line =
                formatted && f.underlineColor().isValid() ? f.underlineColor() : color;
            p.fillRect(QRect(x, place.top + lh - 2, w, 1), line);
        }
        if (c <= Blank) continue;
        const bool english = c < 128;
        QFont font = english ? fonts.EnglishFont() : fonts.ChineseFont();
        if (formatted && f.hasProperty(QTextFormat::FontWeight))
            font.setWeight(QFont::Weight(f.fontWeight()));
        const int top = english ? (lh - fonts.EnglishHeight()) / 2 + fonts.EnglishAscent()
                                : (lh - fonts.ChineseHeight()) / 2 + fonts.ChineseAscent();
        p.setFont(font);
        p.setPen(color);
        p.drawText(x, place.top + top, QString(QChar(c)));
    }
}
