/*
 * Pins the arithmetic that maps a 15-bit draw r onto the range from a to b, and the generator
 * behind it. The expected values follow a + trunc((b - a) * r / 32767), so when a and b differ, b
 * comes up only at r = 32767. Seeding before drawing makes the sequences repeatable.
 */
#include "common/randombetween.h"

#include <QTest>

class TestRandomBetween : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formula_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("expected");
        QTest::newRow("r 0 gives a") << 0 << 10 << 0 << 0;
        QTest::newRow("r 32767 gives b") << 0 << 10 << 32767 << 10;
        // 10 * 32766 / 32767 is 9.9997, which truncates to 9.
        QTest::newRow("r 32766 stays below b") << 0 << 10 << 32766 << 9;
        QTest::newRow("one page") << 0 << 0 << 12345 << 0;
        QTest::newRow("offset range") << 5 << 8 << 16384 << 6; // 5 + trunc(1.50005)
        QTest::newRow("falling range truncates to zero")
            << 10 << 0 << 16383 << 6; // 10 + trunc(-4.9998)
        // -9.9997 truncates towards zero to -9; rounding down would give -10.
        QTest::newRow("negative span") << 0 << -10 << 32766 << -9;
        QTest::newRow("across zero") << -3 << 3 << 16384 << 0; // -3 + trunc(3.0002)
    }
    void formula()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, r);
        QFETCH(int, expected);
        QCOMPARE(RandomBetweenFor(a, b, r), expected);
    }

    // The 15-bit generator gives the C runtime's well-known sequence.
    void generatorSequence()
    {
        SeedRandom(1);
        const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
        for (int e : expected)
            QCOMPARE(NextRandom15(), e);
    }

    void drawsStayInRange()
    {
        SeedRandom(2024);
        QList<int> seen(7, 0);
        for (int i = 0; i < 20000; ++i) {
            const int v = RandomBetween(0, 6);
            // Checked before v is used as an index into the seven counters.
            QVERIFY2(v >= 0 && v <= 6, qPrintable(QString::number(v)));
            ++seen[v];
        }
        // Every value below b turns up; b itself only when r is 32767.
        for (int v = 0; v < 6; ++v)
            QVERIFY(seen[v] > 2000);
        // One draw in 32768 gives 6, so 20000 draws should yield it about 0.6 times, against some
        // 3333 for each lower value.
        QVERIFY(seen[6] < 20);
    }
};

QTEST_GUILESS_MAIN(TestRandomBetween)
#include "tst_randombetween.moc"
