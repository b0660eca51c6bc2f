#include "cinfownd.h"

#include <QPainter>

CInfoWnd::CInfoWnd(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CInfoWnd::SetPainter(Painter newPainter)
{
    painter = std::move(newPainter);
    update();
}

void CInfoWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (painter)
        painter(p, rect());
    else
        p.fillRect(rect(), QColor(165, 206, 173));
}
