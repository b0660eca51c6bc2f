#pragma once

#include "aids/cinfownd.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;
class TypingRun;

// Paints the information panel beside the typing view from the run: the
// title bar (with the view's short-code coaching), the progress row with
// its bar, the six status lines and the clock with the run's state sign.
class InfoPanelPainter final
{
public:
    static constexpr int TitleHeight = 24;
    static constexpr int RowHeight = 30;
    static constexpr int ClockHeight = 40;
    static constexpr int RowCount = 7; // progress and the six status lines

    InfoPanelPainter();

    // coaching: said in the title bar, right-aligned ("国 简码 l").
    void Paint(QPainter& p, const QRect& rect, const TypingRun& run, const QString& coaching = {});

    // Row 0 is the progress row, rows 1 to 6 the status lines, row 7 the
    // clock (40 pixels tall); the rows share the spare height in nine gaps.
    static QRect RowBox(const QRect& rect, int row);
    // The progress bar's outline in a row box.
    static QRect ProgressBar(const QRect& row);
    // The filled part of the bar for a share from 0 to 1.
    static QRect ProgressFill(const QRect& row, double progress);
    static QString ProgressText(const TypingRun& run);
    // The panel's lines as a screen reader reads them: progress, the six
    // status lines and the clock ("时间: 00:59").
    static std::vector<CInfoWnd::Figure> Figures(const TypingRun& run);
    // Clock strip glyph indices: the state sign, [hh:]mm:ss.
    static std::vector<int> ClockGlyphs(const TypingRun& run);
    // Where the first clock glyph goes in the clock box, centring the run.
    static QPoint ClockOrigin(const QRect& clockBox, bool withHours);

private:
    const QImage& clockStrip(qreal ratio);

    QFont font;
    QImage strip;
    qreal stripRatio = 0;
};
