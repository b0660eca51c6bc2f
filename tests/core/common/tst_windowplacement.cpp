/*
 * Feeds PlaceOnScreens a saved window rectangle and a list of screen rectangles and compares the
 * top-left corner it returns. It works on plain rectangles, so no window or display is needed.
 */
#include "common/windowplacement.h"

#include <QTest>

// A saved place is kept when the window fits there, and otherwise brought
// wholly onto a screen.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placed_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("placed");
        const QList<QRect> one{{0, 0, 1920, 1040}};
        // Two screens side by side, the right one smaller and lower.
        const QList<QRect> two{{0, 0, 1920, 1040}, {1920, 200, 1280, 984}};
        // Inside the screen nothing moves, even by a pixel.
        QTest::newRow("wholly on the screen") << QRect(100, 50, 800, 600) << one << QPoint(100, 50);
        QTest::newRow("exactly the screen") << QRect(0, 0, 1920, 1040) << one << QPoint(0, 0);
        QTest::newRow("a compositor's place: above and left of the screen")
            << QRect(-3, -30, 800, 600) << one << QPoint(0, 0);
        // Saved at scale 1, shown at scale 2 on a 2560x1600 screen.
        QTest::newRow("saved at another scale")
            << QRect(1674, 940, 1770, 1320) << QList<QRect>{{0, 0, 2560, 1600}} << QPoint(790, 280);
        QTest::newRow("past the right and bottom edges")
            << QRect(1500, 900, 800, 600) << one << QPoint(1120, 440);
        // No place fits, so the corner with the title wins over the far edges.
        QTest::newRow("larger than the screen: its top-left corner")
            << QRect(300, 200, 2000, 1200) << one << QPoint(0, 0);
        // Only x has to change: 1920 - 800 = 1120, while y 300 already fits.
        QTest::newRow("on a screen that is gone: the first one")
            << QRect(4000, 300, 800, 600) << one << QPoint(1120, 300);
        QTest::newRow("wholly on the second screen")
            << QRect(2000, 300, 800, 600) << two << QPoint(2000, 300);
        QTest::newRow("mostly on the second screen, above its top")
            << QRect(2100, 100, 800, 600) << two << QPoint(2100, 200);
        // 420 of the 800 columns lie on the first screen, 380 on the second, so x goes back to
        // 1920 - 800 = 1120.
        QTest::newRow("astride both, mostly on the first")
            << QRect(1500, 100, 800, 600) << two << QPoint(1120, 100);
        // With nothing to fit into, the wanted place comes back unchanged.
        QTest::newRow("no screen known")
            << QRect(-3, -30, 800, 600) << QList<QRect>{} << QPoint(-3, -30);
    }
    void placed()
    {
        QFETCH(QRect, wanted);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, placed);
        QCOMPARE(PlaceOnScreens(wanted, screens), placed);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
