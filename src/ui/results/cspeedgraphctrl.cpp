/*
 * Draws a run's speed samples as a curve with two axes and marks the sample under the mouse.
 * SetSpeedData sets the labels, computeGeometry measures them to place the axes, and renderPlot
 * draws all of it into an image that paintEvent only copies. Hovering draws straight into that
 * same image: the cross goes on with XOR so that a second drawing takes it off without a full
 * redraw. The hover point therefore has to match what the image shows, with -1 for no cross.
 */
#include "cspeedgraphctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QColor curveColour(0, 0, 255);
const QColor crossColour(0, 255, 255);
const QString yCaption = u"速度(CPM)"_s;
const QString originLabel = u"O"_s;

// A maximum of 0, as with no samples, puts the value on the time axis instead of dividing by zero.
double ratio(int v, int maximum)
{
    return maximum > 0 ? double(v) / maximum : 0.0;
}
} // namespace

CSpeedGraphCtrl::CSpeedGraphCtrl(QWidget* parent) : QWidget(parent)
{
    setFont(QFont(u"宋体"_s, 10));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held down, and hovering would
    // do nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    computeGeometry();
}

QString CSpeedGraphCtrl::TimeText(int seconds)
{
    return u"时间: %1:%2:%3"_s.arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void CSpeedGraphCtrl::SetSpeedData(const QList<quint16>& data, int max, int perSample)
{
    samples = data;
    maximum = max;
    secondsPerSample = perSample;
    maxLabel = QString::number(maximum);
    // The first sample stands at time 0, so 61 samples one second apart end at 00:01:00. The
    // labels must be set before computeGeometry, which measures them.
    timeLabel = TimeText(int(std::max<qsizetype>(samples.size() - 1, 0)) * secondsPerSample);
    computeGeometry();
    renderPlot();
    update();
}

// Example for 400 x 200 pixels, font height 15, average character 7 and a maximum label of 21:
// maxW is 28 and x0 39, xEnd 390, so plotW is 390 - 18 - 39 = 333. y0 is 200 - 19 - 3 - 8 = 170
// and yTop 24, so plotH is 170 - 42 = 128.
void CSpeedGraphCtrl::computeGeometry()
{
    const QFontMetrics fm(font());
    const int w = width(), h = height();
    geo.maxW = fm.horizontalAdvance(maxLabel) + fm.averageCharWidth();
    geo.captionH = fm.height() + 4;
    geo.timeW = fm.horizontalAdvance(timeLabel);
    geo.timeH = fm.height() + 4;
    geo.oW = fm.horizontalAdvance(originLabel);
    geo.oH = fm.height();
    geo.x0 = MarginLeft + 8 + geo.maxW;
    geo.y0 = h - geo.timeH - MarginBottom - 8;
    geo.yTop = geo.captionH + MarginTop;
    geo.xEnd = w - MarginRight;
    geo.plotW = geo.xEnd - Arrow - geo.x0;
    geo.plotH = geo.y0 - (geo.yTop + Arrow);
}

// Gives at most one point per pixel of plotW, and none with fewer than two samples or a plot too
// narrow for two points. The indexes are appended to sampleIndexes, which is not cleared first.
QList<QPoint> CSpeedGraphCtrl::CurvePoints(QList<int>* sampleIndexes) const
{
    QList<QPoint> points;
    const qsizetype count = samples.size();
    const qsizetype n = std::min<qsizetype>(count, geo.plotW);
    if (count < 2 || n < 2) return points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int x = int(double(i) / double(n - 1) * geo.plotW) + geo.x0;
        // Thin evenly when there are more samples than pixels.
        const double at = double(i) / double(n) * double(count);
        // Rounds to the nearest sample. With 1000 samples on 333 pixels, point 2 is at 6.006 and
        // takes sample 6, and point 332 is at 996.997 and takes 997. Without thinning, the
        // rounding also mends a product such as 2.9999.
        qsizetype j = qsizetype(at);
        if (at - double(j) > 0.5) ++j;
        j = std::min(j, count - 1);
        const int y = geo.y0 - int(ratio(samples[j], maximum) * geo.plotH);
        points.append(QPoint(x, y));
        if (sampleIndexes) sampleIndexes->append(int(j));
    }
    return points;
}

void CSpeedGraphCtrl::renderPlot()
{
    if (width() <= 0 || height() <= 0) return;
    buffer = QImage(size(), QImage::Format_RGB32);
    buffer.fill(Qt::white);
    QPainter p(&buffer);
    p.setFont(font());
    p.setPen(QPen(Qt::black, 1));
    const QFontMetrics fm(font());
    const auto& g = geo;

    p.drawText(QRect(g.x0 - g.oW, g.y0, g.oW, g.oH), Qt::AlignCenter, originLabel);

    p.drawLine(g.x0, g.y0, g.x0, g.yTop);
    p.drawLine(g.x0, g.yTop, g.x0 - 4, g.yTop + 8);
    p.drawLine(g.x0, g.yTop, g.x0 + 4, g.yTop + 8);
    // This tick is at the height of the maximum, plotH above the origin; the one on the time axis
    // is where the last point of the curve falls.
    p.drawLine(g.x0, g.yTop + Arrow, g.x0 - 8, g.yTop + Arrow);
    if (maximum > 0) {
        const int labelH = fm.height();
        p.drawText(QRect(MarginLeft, g.yTop + Arrow - labelH / 2, g.maxW, labelH), Qt::AlignCenter,
                   maxLabel);
    }
    p.drawText(QRect(g.x0, MarginTop, fm.horizontalAdvance(yCaption), g.captionH),
               Qt::AlignLeft | Qt::AlignVCenter, yCaption);

    p.drawLine(g.x0, g.y0, g.xEnd, g.y0);
    p.drawLine(g.xEnd, g.y0, g.xEnd - 8, g.y0 - 4);
    p.drawLine(g.xEnd, g.y0, g.xEnd - 8, g.y0 + 4);
    p.drawLine(g.xEnd - Arrow, g.y0, g.xEnd - Arrow, g.y0 + 8);
    const QRect timeRect(g.xEnd - g.timeW, height() - MarginBottom - g.timeH, g.timeW, g.timeH);
    p.drawText(timeRect, Qt::AlignRight | Qt::AlignVCenter,
               samples.size() >= 2 ? timeLabel : u"时间"_s);

    p.setPen(QPen(curveColour, 1));
    // The curve starts at the origin, so its first line rises straight up to the first sample.
    QPoint previous(g.x0, g.y0);
    for (const QPoint& point : CurvePoints()) {
        p.drawLine(previous, point);
        previous = point;
    }
}

void CSpeedGraphCtrl::drawCross(QPoint at)
{
    QPainter p(&buffer);
    // Cyan XORed with white gives red, and XORed once more gives the white back; the same holds
    // over the curve and the axes.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(crossColour, 1));
    p.drawLine(at.x() - CrossArm, at.y(), at.x() + CrossArm, at.y());
    p.drawLine(at.x(), at.y() - CrossArm, at.x(), at.y() + CrossArm);
}

void CSpeedGraphCtrl::sampleAt(int mouseX)
{
    const qsizetype count = samples.size();
    if (count < 2 || buffer.isNull()) return;
    const int dx = mouseX - geo.x0;
    if (dx < 0) return; // left of the origin: nothing to mark
    // Pixels between two samples. With plotW 333 and 112 samples step is 3: a mouse 40 pixels from
    // the origin gives sample 13 at 39, and one at 41 is 2 pixels past it, more than half a step,
    // and gives sample 14 at 42.
    const double step = double(geo.plotW) / double(count - 1);
    qsizetype e = qsizetype(dx / step);
    float f = float(double(e) * step);
    if (dx - f > step * 0.5) {
        ++e;
        f += float(step);
    }
    // Right of the last sample the former mark and text stay as they are.
    if (e < 0 || e >= count) return;
    const int v = samples[e];
    const QPoint at(geo.x0 + int(f), geo.y0 - int(geo.plotH * ratio(v, maximum)));

    if (hover.x() >= 0) drawCross(hover); // XOR: drawing again erases it
    drawCross(at);
    hover = at;
    hoverSample = int(e);
    hoverText = u"[%1 速度: %2 字符/分]"_s.arg(TimeText(int(e) * secondsPerSample)).arg(v);

    const QFontMetrics fm(font());
    const int stripW = geo.plotW - 80;
    if (stripW > 0) {
        QPainter p(&buffer);
        // Starts 80 pixels in to leave the axis caption alone. It ends above yTop, and a cross on
        // the highest sample reaches up just to yTop, as its arm equals Arrow; so the white fill
        // never cuts a cross that XOR must erase later.
        const QRect strip(geo.x0 + 80, MarginTop + 2, stripW, fm.height());
        p.fillRect(strip, Qt::white);
        p.setFont(font());
        p.setPen(curveColour);
        p.setClipRect(strip);
        p.drawText(strip, Qt::AlignLeft | Qt::AlignTop, hoverText);
    }
    update();
}

void CSpeedGraphCtrl::paintEvent(QPaintEvent*)
{
    if (buffer.size() != size()) renderPlot();
    QPainter(this).drawImage(0, 0, buffer);
}

void CSpeedGraphCtrl::resizeEvent(QResizeEvent*)
{
    computeGeometry();
    renderPlot();
    // The fresh image holds no cross. With the old point kept, the next sampleAt would try to
    // erase it and draw a stray one instead.
    hover = QPoint(-1, -1);
    hoverSample = -1;
}

void CSpeedGraphCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Only the horizontal position counts; the cross sits on the sample's own height wherever the
    // mouse is.
    sampleAt(event->position().toPoint().x());
}

void CSpeedGraphCtrl::leaveEvent(QEvent*)
{
    // Redrawing the plot removes the cross and the text together, so all hover values are reset
    // with it.
    renderPlot();
    hover = QPoint(-1, -1);
    hoverSample = -1;
    hoverText.clear();
    update();
}
