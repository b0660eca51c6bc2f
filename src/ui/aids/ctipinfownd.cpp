/*
 * Rotates a list of tips through two timers that take turns: the wait timer ends in onWaitTimer,
 * which starts the scroll timer, and onScrollTimer moves offset until the next tip is in place,
 * then starts the wait again. The handlers and mouse events change index, offset, paused and
 * border and ask for a repaint; paintEvent draws from that state alone. The paused flag holds back
 * the next wait but lets a scroll under way finish.
 */
#include "ctipinfownd.h"

#include "accessibleaids.h"
#include "aids/tipsfile.h"
#include "common/clock.h"
#include "common/randombetween.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QColor HoverBorder(255, 128, 0);
const QColor LabelColour(74, 107, 198);

} // namespace

CTipInfoWnd::CTipInfoWnd(QWidget* parent) : CTipInfoWnd(Clock::System(), parent) {}

CTipInfoWnd::CTipInfoWnd(Clock& clock, QWidget* parent)
    : QWidget(parent), font(u"宋体"_s, 11), waitTimer(clock.MakeTimer([this] { onWaitTimer(); })),
      scrollTimer(clock.MakeTimer([this] { onScrollTimer(); }))
{
    // A line holds the Chinese face's tall glyphs and the Latin descenders.
    lineHeight =
        qMax(QFontMetrics(font).height(),
             QFontMetrics(font)
                 .boundingRect(QRect(), Qt::AlignLeft | Qt::TextSingleLine, u"提示 Page Up"_s)
                 .height());
    // Without tracking, Qt sends moves only while a button is held, and resting the pointer would
    // go unnoticed.
    setMouseTracking(true);
    // Qt no longer clears the widget first, so paintEvent has to fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallAidsAccessibility();
}

// Defined here because the header only declares WindowTimer, and the unique_ptr members need the
// complete type to delete it.
CTipInfoWnd::~CTipInfoWnd() = default;

void CTipInfoWnd::SetColors(const QColor& text, const QColor& back, const QColor& frame)
{
    textColour = text;
    background = back;
    border = normalBorder = frame;
    update();
}

void CTipInfoWnd::SetRunQuery(std::function<bool()> query)
{
    runInProgress = std::move(query);
}

bool CTipInfoWnd::IsWaiting() const
{
    return waitTimer->IsActive();
}

bool CTipInfoWnd::IsScrolling() const
{
    return scrollTimer->IsActive();
}

// Both timers stop before the list is replaced, so no tick works with an old index. After a failed
// open the bar stays empty and paused.
bool CTipInfoWnd::LoadTips(const QString& path, const QString& group)
{
    tips.clear();
    index = 0;
    offset = 0;
    paused = true;
    waitTimer->Stop();
    scrollTimer->Stop();
    const bool opened = ReadTips(path, group, &tips);
    if (opened) {
        if (!tips.isEmpty()) index = RandomBetween(0, int(tips.size()) - 1);
        unpause();
    }
    update();
    return opened;
}

// A single tip never starts the timer, and a scroll under way is left to start the next wait
// itself.
void CTipInfoWnd::unpause()
{
    paused = false;
    if (tips.size() >= 2 && !waitTimer->IsActive() && !scrollTimer->IsActive())
        waitTimer->Start(WaitInterval);
}

void CTipInfoWnd::SetRotation(bool on)
{
    if (on) {
        unpause();
    } else {
        paused = true;
        waitTimer->Stop();
    }
}

void CTipInfoWnd::onWaitTimer()
{
    waitTimer->Stop();
    if (!scrollTimer->IsActive()) scrollTimer->Start(ScrollInterval);
}

// With a line height of 16, offset runs from 0 to -16, where the next tip stands exactly in place.
// The 17th tick makes that tip the current one at offset 0, so the picture does not jump.
void CTipInfoWnd::onScrollTimer()
{
    update();
    --offset;
    if (offset < -lineHeight) {
        offset = 0;
        scrollTimer->Stop();
        index = tips.isEmpty() ? 0 : (index + 1) % int(tips.size());
        if (!waitTimer->IsActive() && !paused) waitTimer->Start(WaitInterval);
    }
}

void CTipInfoWnd::step(int delta)
{
    if (tips.size() < 2) return;
    const int count = int(tips.size());
    // Adding count keeps the left operand from going negative: from tip 0 of 5, a step back gives
    // (0 - 1 + 5) % 5 = 4.
    index = (index + delta + count) % count;
    offset = 0;
    scrollTimer->Stop();
    if (!paused) waitTimer->Start(WaitInterval);
    update();
}

void CTipInfoWnd::mouseMoveEvent(QMouseEvent* event)
{
    // The first move over the bar counts as resting on it.
    if (!tracking) {
        tracking = true;
        if (!running()) {
            paused = true;
            waitTimer->Stop(); // a scroll under way still completes
        }
        border = HoverBorder;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CTipInfoWnd::leaveEvent(QEvent* event)
{
    if (tracking) {
        tracking = false;
        // During a run the pause state is left as SetRotation set it.
        if (!running()) unpause();
        border = normalBorder;
        update();
    }
    QWidget::leaveEvent(event);
}

void CTipInfoWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        step(1);
    else if (event->button() == Qt::RightButton)
        step(-1);
}

void CTipInfoWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = rect();
    const int h = area.height(), l = lineHeight;
    p.fillRect(area, background);

    if (!tips.isEmpty()) {
        p.setFont(font);
        p.setPen(textColour);
        // For a height of 30 and a line of 16 the tip rests at 7; at offset -5 it is drawn at 2
        // and its successor at 18.
        const int top = (h - l) / 2 + offset;
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        p.drawText(QRect(60, top, area.width() - 60, l), flags, tips[index]);
        if (offset < 0)
            p.drawText(QRect(60, top + l, area.width() - 60, l), flags,
                       tips[(index + 1) % tips.size()]);
    }

    // Only a band one line high in the middle shows text.
    const int band = (h - l) / 2;
    // Painted after the text, these bands cut off the parts of both tips that are outside the line
    // while they scroll.
    if (band > 0) {
        p.fillRect(QRect(0, 0, area.width(), band), background);
        p.fillRect(QRect(0, h - band, area.width(), band), background);
        p.fillRect(QRect(0, 0, band, h), background);
        p.fillRect(QRect(area.width() - band, 0, band, h), background);
    }

    // A 2-pixel frame 3 pixels inside the edge.
    const QRect frame = area.adjusted(3, 3, -3, -3);
    p.fillRect(QRect(frame.left(), frame.top(), frame.width(), 2), border);
    // QRect::bottom() is the last row inside the rectangle, so one less gives the upper of the two
    // frame rows.
    p.fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), border);
    p.fillRect(QRect(frame.left(), frame.top(), 2, frame.height()), border);
    p.fillRect(QRect(frame.right() - 1, frame.top(), 2, frame.height()), border);

    // Both corner points are included: the label covers columns 3 to 52, over the frame's left
    // side, and the tips start clear of it at 60.
    const QRect label(QPoint(3, 3), QPoint(52, h - 4));
    p.fillRect(label, LabelColour);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, u"提示:"_s);
}
