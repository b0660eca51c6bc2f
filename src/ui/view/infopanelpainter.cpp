/*
 * Draws the information panel and works out its geometry and texts. Paint goes from top to bottom,
 * title bar, seven rounded rows, then the black clock, and asks RowBox for each place below the
 * title. Figures gives the rows and the clock as text, so a change to what Paint shows there needs
 * its match in Figures. Between paints only the font and the clock strip are kept.
 */
#include "infopanelpainter.h"

#include "res/artwork.h"
#include "typing/typingrun.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor Panel(165, 206, 173);
const QColor Blue(74, 107, 198);
const QColor RowFace(231, 247, 231);
// Pale yellow on the blue title bar: seen without drawing the eye for long.
const QColor Coaching(255, 240, 150);

// Windows-style box from left, top, right, bottom (right and bottom outside).
QRect box(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

InfoPanelPainter::InfoPanelPainter() : font(u"宋体"_s, 10) {}

QRect InfoPanelPainter::RowBox(const QRect& rect, int row)
{
    // 274 is the title (24), seven rows of 30 and the clock (40). The rest is split into nine
    // gaps, one above each of the eight boxes and one below the clock. In a panel 364 high the gap
    // is 10, so row 0 starts 34 below the panel's top and the clock 314 below it.
    const int gap = (rect.height() - 274) / 9;
    const int top = rect.top() + TitleHeight + gap + row * (gap + RowHeight);
    return box(rect.left() + 5, top, rect.left() + rect.width() - 5,
               top + (row >= RowCount ? ClockHeight : RowHeight));
}

QRect InfoPanelPainter::ProgressBar(const QRect& row)
{
    // A row 190 wide and 30 high gives a bar of 103 by 10; the caption stands to its left and the
    // percentage to its right.
    return box(row.left() + 45, row.top() + 10, row.left() + row.width() - 42,
               row.top() + row.height() - 10);
}

QRect InfoPanelPainter::ProgressFill(const QRect& row, double progress)
{
    // One pixel for the frame Paint draws and one of row colour between frame and fill. A bar 103
    // wide has 99 inside, so a share of 0.5 fills 49.
    const QRect inner = ProgressBar(row).adjusted(2, 2, -2, -2);
    const double share = std::clamp(progress, 0.0, 1.0);
    return QRect(inner.topLeft(), QSize(int(std::trunc(inner.width() * share)), inner.height()));
}

QString InfoPanelPainter::ProgressText(const TypingRun& run)
{
    if (!run.HasLesson()) return u"进度:"_s;
    // Cut off, not rounded: a run at 99.6% still reads 99%.
    return u"进度:                %1%"_s.arg(int(std::trunc(run.Progress() * 100)));
}

std::vector<CInfoWnd::Figure> InfoPanelPainter::Figures(const TypingRun& run)
{
    std::vector<CInfoWnd::Figure> figures;
    const int percent = run.HasLesson() ? int(std::trunc(run.Progress() * 100)) : 0;
    // The blanks that place the figure behind the bar mean nothing read out.
    figures.push_back({ProgressText(run).simplified(), percent});
    for (const QString& line : run.StatusTexts())
        figures.push_back({line});
    const int seconds = run.ElapsedSeconds();
    // 3725 seconds give 1, 2 and 5, read out as 01:02:05; below one hour the hours are left out.
    const int hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    QString clock = u"时间: "_s;
    if (hours > 0) clock += u"%1:"_s.arg(hours, 2, 10, QChar(u'0'));
    clock += u"%1:%2"_s.arg(minutes, 2, 10, QChar(u'0')).arg(rest, 2, 10, QChar(u'0'));
    figures.push_back({clock});
    return figures;
}

std::vector<int> InfoPanelPainter::ClockGlyphs(const TypingRun& run)
{
    const int seconds = run.ElapsedSeconds();
    const int hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    std::vector<int> glyphs;
    glyphs.push_back(run.IsRunning()  ? Artwork::ClockPlay
                     : run.IsPaused() ? Artwork::ClockPause
                                      : Artwork::ClockStop);
    // A digit is its own glyph index, so each part must stay between 0 and 9; the % 10 on the tens
    // makes 123 hours show as 23.
    if (hours > 0) glyphs.insert(glyphs.end(), {hours / 10 % 10, hours % 10, Artwork::ClockColon});
    glyphs.insert(glyphs.end(),
                  {minutes / 10, minutes % 10, Artwork::ClockColon, rest / 10, rest % 10});
    return glyphs;
}

QPoint InfoPanelPainter::ClockOrigin(const QRect& clockBox, bool withHours)
{
    // 143 stands for the run with hours. Without them three glyphs of 16 pixels fall away, which
    // is the 48. In a box 190 wide the run starts 23 pixels in with hours and 47 without.
    const int x = clockBox.left() + (clockBox.width() + (withHours ? 0 : 48) - 143) / 2;
    return QPoint(x, clockBox.top() + (ClockHeight - 25) / 2);
}

const QImage& InfoPanelPainter::clockStrip(qreal ratio)
{
    // Loaded again only for a new pixel ratio, as when the panel moves to another screen.
    if (strip.isNull() || stripRatio != ratio) {
        strip = Artwork::Load(Artwork::ClockStrip, ratio);
        stripRatio = ratio;
    }
    return strip;
}

void InfoPanelPainter::Paint(QPainter& p, const QRect& rect, const TypingRun& run,
                             const QString& coaching)
{
    p.save();
    p.fillRect(rect, Panel);
    p.setFont(font);

    const QRect title = box(rect.left() + 1, rect.top() + 1, rect.left() + rect.width() - 1,
                            rect.top() + TitleHeight);
    p.fillRect(title, Blue);
    p.setPen(Qt::white);
    p.drawText(title.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               u"信息"_s);
    if (!coaching.isEmpty()) {
        p.setPen(Coaching);
        p.drawText(title.adjusted(8, 0, -8, 0),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, coaching);
    }

    // Rows 1 to 6 read texts[row - 1], so at least six texts are needed.
    const auto texts = run.StatusTexts();
    for (int row = 0; row < RowCount; ++row) {
        const QRect r = RowBox(rect, row);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(RowFace);
        p.drawRoundedRect(r, 12, 12);
        p.setRenderHint(QPainter::Antialiasing, false);
        if (row == 0 && run.HasLesson()) {
            const QRect bar = ProgressBar(r);
            p.fillRect(bar, Blue);
            p.fillRect(bar.adjusted(1, 1, -1, -1), RowFace);
            p.fillRect(ProgressFill(r, run.Progress()), Blue);
        }
        p.setPen(Qt::black);
        const QRect text = box(r.left() + 8, r.top(), r.left() + r.width(), r.top() + r.height());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (row == 0 && run.HasLesson()) {
            // The blanks of the text put the figure behind the bar; placing it
            // there keeps it clear of the bar whatever the font's blank width.
            const QString progress = ProgressText(run);
            const qsizetype blanks = progress.indexOf(u' ');
            p.drawText(text, flags, progress.left(blanks));
            // QRect::right() is the last pixel inside the bar, hence the + 1; the 5 is the space
            // after it.
            const int behindBar = ProgressBar(r).right() + 1 + 5;
            p.drawText(text.adjusted(behindBar - text.left(), 0, 0, 0), flags,
                       progress.mid(blanks).trimmed());
        } else {
            p.drawText(text, flags, row == 0 ? ProgressText(run) : texts[size_t(row - 1)]);
        }
    }

    const QRect clock = RowBox(rect, RowCount);
    p.fillRect(clock, Qt::black);
    const std::vector<int> glyphs = ClockGlyphs(run);
    const QImage& digits = clockStrip(p.device() ? p.device()->devicePixelRatioF() : 1.0);
    // Taken from the image, not the device, so that the source rectangles, which count image
    // pixels, fit the strip that was loaded.
    const qreal scale = digits.devicePixelRatio();
    // Six glyphs without hours, nine with them.
    QPoint at = ClockOrigin(clock, glyphs.size() > 6);
    for (int glyph : glyphs) {
        const QRectF source(glyph * Artwork::ClockGlyphWidth * scale, 0,
                            Artwork::ClockGlyphWidth * scale, 25 * scale);
        p.drawImage(QRectF(at, QSizeF(Artwork::ClockGlyphWidth, 25)), digits, source);
        at.rx() += 16;
    }
    p.restore();
}
