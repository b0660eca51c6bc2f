/*
 * Paints a fixed-size pause notice itself, picture on the left and text beside it, and accepts on
 * key or mouse input.
 */
#include "cpausedlg.h"

#include "res/artwork.h"

#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

CPauseDlg::CPauseDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u"暂停"_s);
    setFixedSize(260, 100);
    picture = Artwork::Load(Artwork::Pause, devicePixelRatioF());
}

void CPauseDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The text starts at 25 without a picture; one 48 wide moves it to 25 + 48 + 15 = 88.
    int textLeft = 25;
    if (!picture.isNull()) {
        const QSizeF size = picture.deviceIndependentSize();
        p.drawImage(QPointF(25, (height() - size.height()) / 2), picture);
        textLeft += int(size.width()) + 15;
    }
    p.setPen(palette().windowText().color());
    p.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignVCenter,
               u"按任意键继续......"_s);
}

// Escape accepts too, since QDialog's own handling, which would reject, is not called.
void CPauseDlg::keyPressEvent(QKeyEvent*)
{
    accept();
}

void CPauseDlg::mousePressEvent(QMouseEvent*)
{
    accept();
}

void CPauseDlg::mouseDoubleClickEvent(QMouseEvent*)
{
    accept();
}
