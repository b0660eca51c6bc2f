/*
 * Checks the two ways an icon is made here: from picture files found by size, and from a character
 * drawn on a coloured tile. The first case writes its own pictures into a temporary folder and
 * reads single pixels back from the icon. The second compares the icon's sizes, then samples the
 * drawn image at its corner, edge and middle.
 */
#include "common/programicon.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProgramIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureForEachSize()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // IconFromPictures is given this function instead of file names: asked for 16, it answers
        // the path of icon-16.png in the temporary folder.
        const auto path = [&dir](int size) { return dir.filePath(u"icon-%1.png"_s.arg(size)); };
        for (int size : {16, 32}) {
            QImage picture(size, size, QImage::Format_ARGB32);
            // One colour per size, so a sampled pixel tells which file a pixmap came from, even
            // after scaling.
            picture.fill(size == 16 ? Qt::red : Qt::blue);
            QVERIFY(picture.save(path(size)));
        }
        const int sizes[] = {16, 32, 48}; // no picture for 48
        const QIcon icon = IconFromPictures(sizes, path);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(8, 8), QColor(Qt::blue));
        // Between sizes the next larger picture, scaled down; above them the
        // largest, as it is.
        const QPixmap between = icon.pixmap(24, 24);
        QCOMPARE(between.size(), QSize(24, 24));
        QCOMPARE(between.toImage().pixelColor(8, 8), QColor(Qt::blue));
        QCOMPARE(icon.pixmap(12, 12).toImage().pixelColor(4, 4), QColor(Qt::red));
        QCOMPARE(icon.pixmap(64, 64).size(), QSize(32, 32));
        QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(32, 32));
        QCOMPARE(icon.actualSize(QSize(20, 20)), QSize(20, 20));
        // A disabled look is made from the picture, as for any icon.
        const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), QSize(16, 16));
        QVERIFY(disabled.pixelColor(8, 8) != QColor(Qt::red));
        QVERIFY(IconFromPictures(sizes, [](int) { return u"/no/such.png"_s; }).isNull());
    }

    void glyphOnATile()
    {
        const GlyphIconLook look{u'字', QColor(0, 130, 50), QColor(0, 110, 40),
                                 QColor(236, 250, 238)};
        const QIcon icon = GlyphIcon(look);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));

        const QImage image = GlyphIconImage(look, 48);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // rounded corner
        QCOMPARE(image.pixelColor(24, 3), look.frame);
        QCOMPARE(image.pixelColor(6, 24), look.face);
        int ink = 0;
        // Looks only at the middle 32 by 32 pixels, away from the frame. Blended pixels at the
        // glyph's edges do not equal the ink and are not counted.
        for (int y = 8; y < 40; ++y)
            for (int x = 8; x < 40; ++x)
                ink += image.pixelColor(x, y) == look.ink;
        QVERIFY2(ink > 40, "the glyph is drawn in its ink");
        // Another glyph gives another icon.
        QVERIFY(GlyphIconImage({u'查', look.ink, look.frame, look.face}, 48) != image);
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
