#include "cctrlwnd.h"

#include "accessibleaids.h"
#include "common/clock.h"
#include "common/readerlistening.h"
#include "ctipwnd.h"
#include "res/artwork.h"
#include "typing/commands.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int BlockWidth = 185, BlockHeight = 247;
constexpr int ColumnPitch = 93, RowPitch = 31;
constexpr int ButtonWidth = 92, ButtonHeight = 30;
constexpr int StripButtonWidth = 26;

const QColor Blue(74, 107, 198);
const QColor Face(222, 214, 255);
const QColor BevelDark(172, 168, 153);
const QColor Border(165, 206, 173);

} // namespace

CCtrlWnd::CCtrlWnd(QWidget* parent) : CCtrlWnd(Clock::System(), parent) {}

CCtrlWnd::CCtrlWnd(Clock& clock, QWidget* parent)
    : QWidget(parent), font(u"宋体"_s, 10), tip(new CTipWnd(clock))
{
    // The icon strip is in button order.
    for (const CommandInfo& command : Commands()) {
        const int i = command.panelButton;
        if (i < 0 || i >= AllButtons) continue;
        buttons[i].name = QString::fromUtf16(command.panelName);
        buttons[i].key = QString::fromUtf16(command.keyText);
        buttons[i].image = i;
        buttons[i].command = command.id;
    }
    tip->SetStyle(u"宋体"_s, 10, Border);
    tip->Create(this, 5000);
    connect(tip, &CTipWnd::ShowTip, this, &CCtrlWnd::showTip);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallAidsAccessibility();
    resize(sizeHint());
    layoutButtons();
}

CCtrlWnd::~CCtrlWnd() = default;

void CCtrlWnd::layoutButtons()
{
    blockOrigin = QPoint((width() - BlockWidth) / 2,
                         CaptionHeight + (height() - CaptionHeight - BlockHeight) / 2);
    for (int i = 0; i < ButtonCount; ++i) {
        const int column = i % 2, row = i / 2;
        buttons[i].rect = QRect(blockOrigin.x() + ColumnPitch * column,
                                blockOrigin.y() + RowPitch * row, ButtonWidth, ButtonHeight);
    }
    buttons[StripButton].rect =
        QRect(width() - 2 - StripButtonWidth, 1, StripButtonWidth, CaptionHeight - 1);
}

void CCtrlWnd::resizeEvent(QResizeEvent* event)
{
    layoutButtons();
    QWidget::resizeEvent(event);
}

int CCtrlWnd::HitTest(QPoint point) const
{
    if (buttons[StripButton].rect.contains(point)) return StripButton;
    const int x = point.x() - blockOrigin.x(), y = point.y() - blockOrigin.y();
    if (x < 0 || y < 0 || x >= BlockWidth || y >= BlockHeight) return -1;
    if (y % RowPitch == RowPitch - 1 || x % ColumnPitch == ColumnPitch - 1) return -1;
    return x / ColumnPitch + 2 * (y / RowPitch);
}

void CCtrlWnd::EnableButton(int index, bool enable)
{
    if (index < 0 || index >= AllButtons) return;
    setState(index, enable ? (index == hot ? BtnHot : BtnNormal) : BtnDisabled);
}

void CCtrlWnd::Press(int index)
{
    if (index < 0 || index >= AllButtons || buttons[index].state == BtnDisabled) return;
    Q_EMIT Command(buttons[index].command);
}

void CCtrlWnd::SetCaption(const QString& text)
{
    if (text == caption) return;
    caption = text;
    update(QRect(0, 0, width(), CaptionHeight + 1));
    if (ReaderListening()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        Announce(named);
    }
}

void CCtrlWnd::setState(int index, int state)
{
    const int before = buttons[index].state;
    if (before == state) return;
    buttons[index].state = state;
    update(buttons[index].rect);
    if ((before == BtnDisabled) != (state == BtnDisabled) && ReaderListening()) {
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(this);
        if (QAccessibleInterface* button = panel ? panel->child(index) : nullptr) {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(button, changed);
            Announce(event);
        }
    }
}

void CCtrlWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        // Dragging a pressed button: it stays pressed only while under the
        // pointer.
        if (pressed && hot >= 0 && buttons[hot].state != BtnDisabled)
            setState(hot, buttons[hot].rect.contains(pos) ? BtnPressed : BtnHot);
        return;
    }
    if (pos != lastPos) {
        lastPos = pos;
        tip->StartHover(HoverDelay);
    }
    const int hit = HitTest(pos);
    if (hit == hot) return;
    if (hot >= 0 && buttons[hot].state != BtnDisabled) setState(hot, BtnNormal);
    hot = hit;
    if (hot >= 0 && buttons[hot].state != BtnDisabled) setState(hot, BtnHot);
}

void CCtrlWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int hit = HitTest(event->position().toPoint());
    if (hit < 0 || buttons[hit].state == BtnDisabled) return;
    if (hot >= 0 && hot != hit && buttons[hot].state != BtnDisabled) setState(hot, BtnNormal);
    hot = hit;
    pressed = true; // the pointer stays ours until the release
    setState(hit, BtnPressed);
}

void CCtrlWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed) return;
    pressed = false;
    if (hot < 0 || buttons[hot].state == BtnDisabled) return;
    if (!buttons[hot].rect.contains(event->position().toPoint())) return;
    setState(hot, BtnHot);
    Q_EMIT Command(buttons[hot].command);
}

void CCtrlWnd::leaveEvent(QEvent* event)
{
    if (hot >= 0 && buttons[hot].state != BtnDisabled) setState(hot, BtnNormal);
    hot = -1;
    tip->Hide();
    QWidget::leaveEvent(event);
}

void CCtrlWnd::showTip()
{
    if (hot < 0) return;
    tip->SetText(buttons[hot].key);
    tip->Show(mapToGlobal(lastPos), QMargins(5, 5, 5, 5));
}

const QImage& CCtrlWnd::icons() const
{
    const qreal ratio = devicePixelRatioF();
    if (iconStrip.isNull() || iconStrip.devicePixelRatio() != (ratio > 1 ? 2 : 1)) {
        iconStrip =
            Artwork::Load(Artwork::ControlIcons, ratio).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < iconStrip.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(iconStrip.scanLine(y));
            for (int x = 0; x < iconStrip.width(); ++x)
                if (line[x] == Artwork::ControlIconKey) line[x] = 0;
        }
    }
    return iconStrip;
}

void CCtrlWnd::drawStripButton(QPainter& p, const BTNINFO& button) const
{
    // Only its icon on the strip until the pointer comes: then the bevel of
    // the other buttons.
    const QRect r = button.rect;
    p.fillRect(r, Blue);
    if (button.state == BtnHot || button.state == BtnPressed) {
        p.fillRect(r.adjusted(1, 1, -1, -1), Blue.lighter(125));
        const QColor topLeft = button.state == BtnHot ? Qt::white : BevelDark;
        const QColor bottomRight = button.state == BtnHot ? BevelDark : Qt::white;
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    }
    const QImage& strip = icons();
    const int w = Artwork::ControlIconWidth;
    if (!strip.isNull() && strip.width() >= (button.image + 1) * w * strip.devicePixelRatio()) {
        const qreal ratio = strip.devicePixelRatio();
        p.drawImage(QRectF(r.left() + (r.width() - w) / 2, r.top() + (r.height() - 20) / 2, w, 20),
                    strip, QRectF(button.image * w * ratio, 0, w * ratio, 20 * ratio));
    } else {
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, button.name.left(1));
    }
    if (button.state == BtnDisabled) {
        p.save();
        p.setOpacity(192 / 255.0);
        p.fillRect(r, Blue);
        p.restore();
    }
}

void CCtrlWnd::drawButton(QPainter& p, const BTNINFO& button) const
{
    if (&button == &buttons[StripButton]) {
        drawStripButton(p, button);
        return;
    }
    const QRect r = button.rect;
    const bool lit = button.state == BtnHot || button.state == BtnPressed;
    p.fillRect(r, lit ? Blue : Face);
    if (lit) {
        const QColor topLeft = button.state == BtnHot ? Qt::white : BevelDark;
        const QColor bottomRight = button.state == BtnHot ? BevelDark : Qt::white;
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    }
    const QImage& strip = icons();
    p.setFont(font);
    p.setPen(lit ? Qt::white : Qt::black);
    if (!strip.isNull()) {
        const qreal ratio = strip.devicePixelRatio();
        const int w = Artwork::ControlIconWidth;
        p.drawImage(QRectF(r.left() + 5, r.top() + (r.height() - 20) / 2, w, 20), strip,
                    QRectF(button.image * w * ratio, 0, w * ratio, 20 * ratio));
        p.drawText(QRect(r.left() + 32, r.top(), r.width() - 32, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, button.name);
    } else {
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, button.name);
    }
    if (button.state == BtnDisabled) {
        // Washed out: the face colour laid over it, 192 parts in 255.
        p.save();
        p.setOpacity(192 / 255.0);
        p.fillRect(r, Face);
        p.restore();
    }
}

void CCtrlWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    if (background.isNull() || background.devicePixelRatio() != (ratio > 1 ? 2 : 1))
        background = Artwork::Load(Artwork::Background, ratio);
    p.fillRect(rect(), Blue);
    if (!background.isNull()) p.drawImage(QPoint(0, 0), background);

    const QRect strip(1, 1, width() - 2, CaptionHeight - 1);
    p.fillRect(strip, Blue);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRect captionRect = strip.adjusted(8, 0, -StripButtonWidth - 4, 0);
    p.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(caption.isEmpty() ? u"请选择..."_s : caption,
                                          Qt::ElideRight, captionRect.width()));
    p.setPen(Border);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    for (const BTNINFO& button : buttons)
        drawButton(p, button);
}
