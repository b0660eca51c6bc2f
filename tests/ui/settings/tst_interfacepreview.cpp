/*
 * Draws the interface preview for different looks and checks the resulting pixels. Where a
 * marking's place is not fixed beforehand, a case draws the preview with and without it:
 * Differences() then gives the pixels that belong to the marking and Bounds() the rectangle around
 * them. Colours in a Look are BGR numbers and pass through ColorFromBgr before they are compared
 * with pixels.
 */
#include "settings/interfacepreview.h"
#include "settings/viewsettings.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The preview's size. Most calls pass 640 as the width of the real view, which makes the scale 320
// / 640, one half.
const QSize Size(320, 160);

QImage Solid(QColor c, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Every pixel where two pictures of one size differ.
QList<QPoint> Differences(const QImage& a, const QImage& b)
{
    // b is read at a's coordinates, so it must be at least as large as a.
    QList<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out << QPoint(x, y);
    return out;
}

// The smallest rectangle holding the points. Uniting with the null rectangle gives the other one
// unchanged, so the first point sets the start; an empty list gives a null rectangle.
QRect Bounds(const QList<QPoint>& points)
{
    QRect r;
    for (const QPoint& p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

} // namespace

class TstInterfacePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureUnderOpacity()
    {
        ViewSettings::Look v;
        v.backgroundType = ViewSettings::Picture;
        v.bitMode = ViewSettings::Stretch;
        const QPoint empty(Size.width() / 2, Size.height() - 8); // below the text
        // At opacity 100 the picture alone shows, at 0 the background colour alone.
        v.opacity = 100;
        QCOMPARE(QColor(DrawInterfacePreview(v, Solid(Qt::red), 640, Size).pixel(empty)),
                 QColor(Qt::red));
        v.opacity = 0;
        QCOMPARE(DrawInterfacePreview(v, Solid(Qt::red), 640, Size).pixel(empty),
                 ColorFromBgr(v.backColor).rgb());
        // A plain background ignores the picture.
        v.opacity = 100;
        v.backgroundType = ViewSettings::PlainColor;
        QCOMPARE(DrawInterfacePreview(v, Solid(Qt::red), 640, Size).pixel(empty),
                 ColorFromBgr(v.backColor).rgb());
    }

    void pictureAtTheViewsScale()
    {
        ViewSettings::Look v;
        v.backgroundType = ViewSettings::Picture;
        v.bitMode = ViewSettings::Centre;
        // The view is twice the preview's width: a 100 x 60 picture shows as
        // 50 x 30 in the middle.
        const QImage p = DrawInterfacePreview(v, Solid(Qt::red, QSize(100, 60)), 640, Size);
        const QColor red(Qt::red);
        // 50 x 30 centred in 320 x 160 covers x 135 to 184 and y 65 to 94. The point (136, 94) is
        // just inside; x 133 and y 97 below are just outside.
        QCOMPARE(QColor(p.pixel(160 - 24, 80 + 14)), red);
        QVERIFY(QColor(p.pixel(160 - 27, 80)) != red);
        QVERIFY(QColor(p.pixel(160, 80 + 17)) != red);
        // Tiled, a picture scaled below a pixel covers nothing and hangs nothing.
        v.bitMode = ViewSettings::Tile;
        // The scale is 320 / 100000, so the one-pixel picture shrinks to about 0.003 of a pixel. A
        // tiling step of that size rounds to zero, which a loop over the tiles must survive.
        QCOMPARE(DrawInterfacePreview(v, Solid(Qt::red, QSize(1, 1)), 100000, Size).pixel(150, 150),
                 ColorFromBgr(v.backColor).rgb());
    }

    void frame()
    {
        ViewSettings::Look v;
        const QImage p = DrawInterfacePreview(v, {}, 640, Size);
        const QRgb frame = ColorFromBgr(v.viewFrameColor).rgb();
        // The frame line runs three pixels in from the edges, from (3, 3) to (316, 156). The next
        // pixel outwards at either corner is background again.
        QCOMPARE(p.pixel(3, 3), frame);
        QCOMPARE(p.pixel(Size.width() - 4, Size.height() - 4), frame);
        QCOMPARE(p.pixel(Size.width() - 3, Size.height() - 3), ColorFromBgr(v.backColor).rgb());
        QCOMPARE(p.pixel(2, 2), ColorFromBgr(v.backColor).rgb());
    }

    void focusMarkings()
    {
        ViewSettings::Look v;
        v.focusCharTip = ViewSettings::FocusNone;
        const QImage none = DrawInterfacePreview(v, {}, 640, Size);

        v.focusCharTip = ViewSettings::FocusInvert;
        const QImage inverted = DrawInterfacePreview(v, {}, 640, Size);
        const QList<QPoint> inv = Differences(none, inverted);
        QVERIFY(!inv.isEmpty());
        // Inverting flips the colour bits; the mask leaves out the alpha byte, which stays opaque.
        for (const QPoint& pt : inv)
            QCOMPARE(inverted.pixel(pt) & 0xFFFFFF, ~none.pixel(pt) & 0xFFFFFF);
        // Inverting changes the whole cell of the focused character, so these bounds are the cell
        // itself. The checks of the other markings below measure against it.
        const QRect cell = Bounds(inv);
        QCOMPARE(cell.topLeft(), QPoint(10, 10));

        v.focusCharTip = ViewSettings::FocusUnderline;
        const QList<QPoint> dots = Differences(none, DrawInterfacePreview(v, {}, 640, Size));
        QVERIFY(!dots.isEmpty());
        for (const QPoint& pt : dots) {
            QCOMPARE((pt.x() - 10) % 3, 0);
            QVERIFY(pt.x() < 10 + cell.width());
            QVERIFY(pt.y() == cell.bottom() + 2 || pt.y() == cell.bottom() + 3);
        }
        // Two rows with a dot at every third pixel, the count rounded up: a cell 16 wide has dots
        // at 0, 3, 6, 9, 12 and 15, and (16 + 2) / 3 = 6, so 12 in all.
        QCOMPARE(dots.size(), 2 * ((cell.width() + 2) / 3));

        v.focusCharTip = ViewSettings::FocusBlock;
        const QImage block = DrawInterfacePreview(v, {}, 640, Size);
        QCOMPARE(Bounds(Differences(none, block)), cell);
        // Half of the block colour over the background.
        const QColor back = ColorFromBgr(v.backColor), focus = ColorFromBgr(v.focusCharBack);
        const QColor got(block.pixel(10, 10));
        // The block has alpha 127 of 255. With 200 over 100 that is (200 * 127 + 100 * 128) / 255
        // = 149; one step either way is left for rounding.
        QVERIFY(qAbs(got.red() - (focus.red() * 127 + back.red() * 128) / 255) <= 1);
        QVERIFY(qAbs(got.blue() - (focus.blue() * 127 + back.blue() * 128) / 255) <= 1);
    }

    void currentLineBand()
    {
        ViewSettings::Look v;
        v.showCurrentLineBack = false;
        const QImage off = DrawInterfacePreview(v, {}, 640, Size);
        v.showCurrentLineBack = true;
        const QRect band = Bounds(Differences(off, DrawInterfacePreview(v, {}, 640, Size)));
        // The wrong characters' colour covers the band's start.
        QVERIFY(band.left() > 10);
        // x 309, which leaves ten pixels free at the right, matching the text's start at 10 on the
        // left.
        QCOMPARE(band.right(), Size.width() - 11);
        // The band lies on a row below the first one, which starts at y 10.
        QVERIFY(band.top() > 10 + v.rowExtra);
    }

    void wrongCharactersOnTheirColour()
    {
        ViewSettings::Look v;
        // A BGR number; green is the middle byte, so it reads the same in RGB.
        v.wrongBackColor = 0x00FF00; // green
        const QImage p = DrawInterfacePreview(v, {}, 640, Size);
        int green = 0;
        // Counts pixels of exactly this green, so the blended edges of characters drawn over it do
        // not add to the sum.
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                green += p.pixel(x, y) == qRgb(0, 255, 0);
        QVERIFY(green > 100);
    }
};

QTEST_MAIN(TstInterfacePreview)
#include "tst_interfacepreview.moc"
