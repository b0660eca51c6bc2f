// The hands under the keyboard, seen from the back, fingers spread over the
// home row. Each fingertip (the middle of its nail) lies on the centre of the
// finger circle that the virtual keyboard draws (KeyboardModel::FingerCentre),
// so a circle always rings the right finger.

#include "aids/keyboardmodel.h"
#include "paint.h"
#include "pictures.h"

#include <QLineF>
#include <QtMath>

namespace {

const QColor SkinLight(252, 222, 196);
const QColor SkinDark(236, 190, 158);
const QColor SkinLine(168, 108, 78);
const QColor Crease(206, 150, 118);
const QColor NailFill(255, 238, 230);
const QColor NailLine(212, 160, 136);
const QColor Cuff(74, 107, 198);
const QColor CuffLine(46, 72, 150);

// One finger of the left hand: its base (hidden in the palm), given relative
// to its tip, and its widths at the base and at the tip.
struct FingerShape
{
    int finger;     // KeyboardModel finger number of the left hand
    QPointF toBase; // base - tip
    qreal baseWidth, tipWidth;
    int creases;
};

constexpr FingerShape LeftFingers[] = {
    {0, {31, 87}, 20, 14, 2},   // little
    {1, {17, 114}, 23, 18, 2},  // ring
    {2, {2, 120}, 24, 20, 2},   // middle
    {3, {-13, 108}, 24, 19, 2}, // index
    {4, {-52, 100}, 34, 21, 1}, // thumb
};

// The palm of the left hand, relative to the tip of its middle finger, as
// points of a smooth closed curve (knuckles, thumb side, wrist, outer edge).
constexpr QPointF LeftPalm[] = {
    {-78, 140}, {-44, 119}, {0, 112},   {42, 119},  {54, 146},  {52, 192},  {42, 228},
    {38, 262},  {37, 300},  {-66, 300}, {-68, 258}, {-75, 210}, {-81, 170},
};

// A closed Catmull-Rom curve through the points.
QPainterPath smoothClosed(const QPolygonF& points)
{
    QPainterPath path;
    const int n = points.size();
    path.moveTo(points[0]);
    for (int i = 0; i < n; ++i) {
        const QPointF p0 = points[(i + n - 1) % n], p1 = points[i];
        const QPointF p2 = points[(i + 1) % n], p3 = points[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    path.closeSubpath();
    return path;
}

QPointF mirrored(QPointF v, bool right)
{
    return right ? QPointF(-v.x(), v.y()) : v;
}

// The outline of a finger: a tapered stem closed by a round tip whose centre
// sits a little behind the nail, so that no tip reaches out of the picture.
QPainterPath fingerPath(QPointF tip, QPointF base, qreal baseWidth, qreal tipWidth)
{
    const QLineF axis(base, tip);
    const QPointF dir = (tip - base) / axis.length();
    const QPointF across(-dir.y(), dir.x());
    const QPointF end = tip - dir * 3; // centre of the round tip
    const qreal r = tipWidth / 2;
    QPainterPath path;
    path.moveTo(base + across * (baseWidth / 2));
    path.lineTo(end + across * r);
    const qreal angle = qRadiansToDegrees(qAtan2(-across.y(), across.x()));
    path.arcTo(QRectF(end.x() - r, end.y() - r, 2 * r, 2 * r), angle, 180);
    path.lineTo(base - across * (baseWidth / 2));
    path.closeSubpath();
    return path;
}

void drawHand(QPainter& p, int kind, bool right, QPointF offset)
{
    const auto tipOf = [&](int leftFinger) {
        const int finger = right ? 9 - leftFinger : leftFinger;
        return QPointF(KeyboardModel::FingerCentre(kind, finger)) + offset;
    };
    const QPointF middleTip = tipOf(2);

    QPainterPath hand;
    QPolygonF palm;
    for (QPointF corner : LeftPalm)
        palm << middleTip + mirrored(corner, right);
    hand = smoothClosed(palm);
    struct Placed
    {
        QPointF tip, base;
        const FingerShape* shape;
    };
    QList<Placed> fingers;
    for (const FingerShape& f : LeftFingers) {
        const QPointF tip = tipOf(f.finger);
        const QPointF base = tip + mirrored(f.toBase, right);
        fingers.append({tip, base, &f});
        hand = hand.united(fingerPath(tip, base, f.baseWidth, f.tipWidth));
    }
    hand = hand.simplified();

    const QRectF box = hand.boundingRect();
    QLinearGradient skin(box.topLeft(), box.bottomLeft());
    skin.setColorAt(0, SkinLight);
    skin.setColorAt(1, SkinDark);
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawPath(hand);

    // A shirt cuff round the wrist.
    const qreal wristTop = middleTip.y() + 248;
    p.save();
    p.setClipPath(hand);
    p.setBrush(Cuff);
    p.drawRect(QRectF(box.left() - 2, wristTop, box.width() + 4, box.bottom() - wristTop + 2));
    p.setPen(QPen(CuffLine, 1.3));
    p.drawLine(QPointF(box.left(), wristTop), QPointF(box.right(), wristTop));
    p.restore();

    p.setPen(QPen(SkinLine, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hand);

    for (const Placed& f : fingers) {
        const QLineF axis(f.base, f.tip);
        const QPointF dir = (f.tip - f.base) / axis.length();
        const QPointF across(-dir.y(), dir.x());
        const qreal width = f.shape->tipWidth;
        // Knuckle creases across the finger.
        p.setPen(QPen(Crease, 1.1, Qt::SolidLine, Qt::RoundCap));
        for (int i = 1; i <= f.shape->creases; ++i) {
            const QPointF at = f.tip - dir * (22 + 22 * i);
            const qreal half = (width + (f.shape->baseWidth - width) * i / 3) * 0.3;
            p.drawLine(at - across * half, at + across * half);
        }
        // The nail, centred on the fingertip.
        p.save();
        p.translate(f.tip);
        p.rotate(qRadiansToDegrees(qAtan2(dir.y(), dir.x())) + 90);
        p.setPen(QPen(NailLine, 0.9));
        p.setBrush(NailFill);
        const qreal nailWidth = width * 0.56;
        p.drawRoundedRect(QRectF(-nailWidth / 2, -nailWidth * 0.5, nailWidth, nailWidth * 1.15),
                          nailWidth * 0.45, nailWidth * 0.45);
        p.restore();
    }
}

QImage handsPicture(int kind, int scale)
{
    QImage picture = NewPicture(KeyboardModel::HandsSize(kind), scale, Qt::transparent,
                                QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    BeginPainting(p, picture, scale);
    if (kind == 0) drawHand(p, kind, false, {});
    drawHand(p, kind, true, {});
    return picture;
}

} // namespace

QImage DrawBothHands(int scale)
{
    return handsPicture(0, scale);
}

QImage DrawRightHand(int scale)
{
    return handsPicture(1, scale);
}
