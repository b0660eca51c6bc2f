#include "cinfownd.h"

#include "accessibleaids.h"
#include "common/readerlistening.h"

#include <QAccessible>
#include <QPainter>

CInfoWnd::CInfoWnd(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallAidsAccessibility();
}

void CInfoWnd::SetPainter(Painter newPainter)
{
    painter = std::move(newPainter);
    update();
}

void CInfoWnd::SetFigures(Figures newFigures)
{
    figures = std::move(newFigures);
}

void CInfoWnd::paintEvent(QPaintEvent*)
{
    {
        QPainter p(this);
        if (painter)
            painter(p, rect());
        else
            p.fillRect(rect(), QColor(165, 206, 173));
    }
    announceFigures();
}

void CInfoWnd::announceFigures()
{
    // Every change of a figure is painted; without a screen reader listening
    // the texts are not even made, so a key press pays nothing for them.
    if (!figures || !ReaderListening()) return;
    std::vector<Figure> now = figures();
    if (now == announced) return;
    const std::vector<Figure> before = std::exchange(announced, std::move(now));
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(this);
    if (!panel) return;
    for (size_t i = 0; i < announced.size(); ++i) {
        QAccessibleInterface* item = panel->child(int(i));
        if (!item) continue;
        if (i >= before.size() || before[i].text != announced[i].text) {
            QAccessibleEvent named(item, QAccessible::NameChanged);
            Announce(named);
        }
        if (announced[i].percent >= 0 &&
            (i >= before.size() || before[i].percent != announced[i].percent)) {
            QAccessibleValueChangeEvent value(item, announced[i].percent);
            Announce(value);
        }
    }
}
