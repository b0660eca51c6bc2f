#include "ctipwnd.h"

#include "common/clock.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

namespace {

// Space between consecutive lines, beyond their height.
constexpr int LineGap = 10;
constexpr int LineFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

// A line's box as it is drawn: its height holds the tallest glyph of every
// face the line falls back to (the Chinese face is taller than the Latin one
// named), its width the whole advance and whatever the layout sets beyond.
QSize lineSize(const QFontMetrics& metrics, const QString& line)
{
    const QSize laidOut = metrics.boundingRect(QRect(), LineFlags, line).size();
    return {qMax(laidOut.width(), metrics.horizontalAdvance(line)),
            qMax(laidOut.height(), metrics.height())};
}

} // namespace

CTipWnd::CTipWnd(Clock& clock)
    : hoverTimer(clock.MakeTimer([this] { onHoverTimer(); })),
      hideTimer(clock.MakeTimer([this] { Hide(); }))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

CTipWnd::~CTipWnd()
{
    qApp->removeEventFilter(this);
}

void CTipWnd::SetStyle(const QString& face, int pointSize, const QColor& colour)
{
    font = QFont(face, pointSize);
    background = colour;
}

void CTipWnd::Create(QWidget* owner, int delay)
{
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    hideDelay = delay;
    // Sees every event first, to hide on a key, button or wheel press.
    qApp->installEventFilter(this);
    QWidget::hide();
}

void CTipWnd::StartHover(int delay)
{
    Hide();
    hoverTimer->Start(delay);
}

bool CTipWnd::IsHovering() const
{
    return hoverTimer->IsActive();
}

void CTipWnd::onHoverTimer()
{
    hoverTimer->Stop();
    Q_EMIT ShowTip();
}

void CTipWnd::SetText(const QString& text)
{
    lines = QStringList{text};
}

void CTipWnd::SetLines(const QStringList& text)
{
    lines = text;
}

QPoint CTipWnd::Placement(QPoint pointer, QSize tip, const QRect& screen)
{
    const int x = pointer.x() - screen.left(), y = pointer.y() - screen.top();
    QPoint at = pointer + QPoint(15, 15);
    // Near the right or bottom edge the tip opens to the left or above.
    if (screen.width() - x < tip.width() + 15 && screen.width() - x < x)
        at.rx() -= tip.width() + 30;
    if (screen.height() - y < tip.height() + 15 && screen.height() - y < y)
        at.ry() -= tip.height() + 30;
    return at;
}

void CTipWnd::Show(QPoint pointer, const QMargins& textMargins)
{
    if (hideDelay > 0) hideTimer->Start(hideDelay);
    margins = textMargins;
    const QFontMetrics metrics(font, this);
    int widest = 0, height = 0;
    for (const QString& line : lines) {
        const QSize size = lineSize(metrics, line);
        widest = qMax(widest, size.width());
        height += size.height();
    }
    if (lines.size() > 1) height += LineGap * int(lines.size() - 1);
    const QSize size(margins.left() + widest + margins.right(),
                     margins.top() + height + margins.bottom());

    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setFixedSize(size);
    move(Placement(pointer, size, area));
    show();
    update();
    shown = true;
}

void CTipWnd::Hide()
{
    hoverTimer->Stop();
    hideTimer->Stop();
    if (shown) {
        QWidget::hide();
        shown = false;
    }
}

bool CTipWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (shown) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            Hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), background);
    p.setPen(QColor(0, 0, 0));
    p.drawRect(rect().adjusted(0, 0, -1, -1)); // the thin frame
    p.setFont(font);
    const QFontMetrics metrics(font, this);
    int y = margins.top();
    for (const QString& line : lines) {
        const QSize size = lineSize(metrics, line);
        p.drawText(QRect(QPoint(margins.left(), y), size), LineFlags, line);
        y += size.height() + LineGap;
    }
}
