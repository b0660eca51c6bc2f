#include "ckb.h"

#include "aids/keyboardmodel.h"
#include "res/artwork.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QStringView pictureOf(int kind)
{
    switch (kind) {
    case 0:
        return Artwork::Keyboard;
    case 1:
        return Artwork::Keypad;
    case 2:
        return Artwork::Wubi86;
    default:
        return Artwork::Wubi98;
    }
}

QColor colourOf(quint32 rgb)
{
    return QColor(int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff));
}

// A rectangle in logical pixels of an image, as that image's own pixels.
QRectF pixelsOf(const QImage& image, const QRect& logical)
{
    const qreal ratio = image.devicePixelRatio();
    return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                  logical.height() * ratio);
}

} // namespace

CKB::CKB() : digitFont(DigitFont()), random([] { return QRandomGenerator::global()->generate(); })
{
}

QFont CKB::DigitFont()
{
    // 14 px: four digits of the monospaced face standing for 宋体 fit a key.
    QFont font(u"宋体"_s);
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

int CKB::DigitWidth()
{
    const QFontMetrics metrics(DigitFont());
    int widest = 0;
    for (QChar digit : u"1234")
        widest = qMax(widest, metrics.horizontalAdvance(digit));
    return widest;
}

void CKB::SetRandomSource(std::function<quint32()> source)
{
    random = std::move(source);
}

bool CKB::Setup(const KeyboardModel& keyboard, QImage& background)
{
    model = nullptr;
    highlight = QImage();
    const int kind = keyboard.Kind();
    if (kind < 0 || kind > 3) return false;
    const qreal ratio = background.devicePixelRatio();
    const QImage picture = Artwork::Load(pictureOf(kind), ratio);
    QImage hands;
    if (kind <= 1) {
        hands = Artwork::Load(kind == 0 ? Artwork::BothHands : Artwork::RightHand, ratio);
        if (hands.isNull()) return false;
    }
    if (picture.isNull()) return false;

    const QSize size = KeyboardModel::PictureSize(kind);
    const int half = size.height() / 2;
    highlight = picture.copy(pixelsOf(picture, QRect(0, half, size.width(), half)).toRect());
    highlight.setDevicePixelRatio(picture.devicePixelRatio());

    QPainter p(&background);
    const QRect top = keyboard.PictureRect();
    p.drawImage(QRectF(top), picture, pixelsOf(picture, QRect(QPoint(0, 0), top.size())));
    if (!hands.isNull()) p.drawImage(keyboard.HandsRect().topLeft(), hands);
    model = &keyboard;
    return true;
}

void CKB::Draw(QImage& backBuffer, const QImage& background) const
{
    QPainter p(&backBuffer);
    Draw(p, background);
}

void CKB::Draw(QPainter& p, const QImage& background) const
{
    if (!model) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const KeyboardDrawOp& op : model->Draw(random())) {
        switch (op.kind) {
        case KeyboardDrawOp::CopyHighlight:
            p.drawImage(QRectF(QRect(op.to, op.from.size())), highlight,
                        pixelsOf(highlight, op.from));
            break;
        case KeyboardDrawOp::CopyBackground:
            p.drawImage(QRectF(QRect(op.to, op.from.size())), background,
                        pixelsOf(background, op.from));
            break;
        case KeyboardDrawOp::Digit:
            p.setFont(digitFont);
            p.setPen(Qt::white);
            p.drawText(QRect(op.to, QSize(64, 32)), Qt::AlignLeft | Qt::AlignTop,
                       QString(QChar(op.digit)));
            break;
        case KeyboardDrawOp::FillCapsMark:
            p.fillRect(op.from, colourOf(KeyboardModel::CapsMarkColour));
            break;
        case KeyboardDrawOp::Strike:
            p.setPen(QPen(Qt::red, KeyboardModel::StrikePenWidth));
            p.drawLine(op.line);
            break;
        case KeyboardDrawOp::FingerCircle: {
            const qreal r = KeyboardModel::CircleSize / 2.0;
            p.setPen(QPen(colourOf(KeyboardModel::CircleColour), KeyboardModel::CirclePenWidth));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(op.to), r, r);
            break;
        }
        }
    }
    p.restore();
}
