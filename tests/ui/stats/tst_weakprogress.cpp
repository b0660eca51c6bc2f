// "弱项进步": the keys and characters weak-spot lessons aimed at, before and
// after the lesson, and day by day for the one clicked.
#include "stats/statsstore.h"
#include "stats/weakprogress.h"
#include "support/statsfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList rowsOf(const QTableWidget* table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        rows << cells.join(u" | "_s);
    }
    return rows;
}

} // namespace

class TestWeakProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beforeAndAfterByDay()
    {
        QTemporaryDir dir;
        StatsStore store(dir.filePath(u"统计.db"_s));
        QVERIFY(StatsFixture::Write(store));
        WeakProgress progress;
        progress.resize(700, 500);
        progress.show();
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
        QVERIFY(progress.Load(store));
        QVERIFY(progress.findChild<QLabel*>(u"weakEmpty"_s)->isVisible());
        QCOMPARE(progress.findChild<QTableWidget*>(u"weakTargets"_s)->rowCount(), 0);

        // A lesson made in the evening of 04-28, after that day's run, aimed
        // at 中 and 人 with their counts at that moment; made again that day,
        // it keeps them.
        using StatsFixture::Count;
        const QDate made(2016, 4, 28);
        const QList<StatsTarget> targets{
            {made, 1, u'中', Count(20, 5, 20, 30000), Count(10, 1, 10, 10000)},
            {made, 1, u'人', Count(7, 7, 7, 24000), Count(2, 2, 2, 9000)},
        };
        QVERIFY(store.WriteTargets(targets));
        QVERIFY(store.WriteTargets({{made, 1, u'中', Count(30, 5, 30, 36000), {}}}));
        QCOMPARE(store.Targets(), targets);
        // Then 中 practised that night and three days later, without a miss.
        QList<StatsBatch> after(2);
        after[0].run = StatsFixture::Run(made, 22, 0, 8, 10, 0, 60);
        after[0].chars[u'中'] = Count(10, 0, 10, 6000);
        after[1].run = StatsFixture::Run(QDate(2016, 5, 1), 22, 0, 8, 5, 0, 60);
        after[1].chars[u'中'] = Count(5, 0, 5, 2500);
        QVERIFY(store.Write(after));

        QVERIFY(progress.Load(store));
        QVERIFY(!progress.findChild<QLabel*>(u"weakEmpty"_s)->isVisible());
        auto* table = progress.findChild<QTableWidget*>(u"weakTargets"_s);
        auto* days = progress.findChild<QTableWidget*>(u"weakDays"_s);
        QCOMPARE(rowsOf(table), (QStringList{
                                    u"中 | 五笔 | 2016-04-28 | 25.0 % | 0.0 % | 1.50 | 0.57 | 15"_s,
                                    u"人 | 五笔 | 2016-04-28 | 100.0 % | — | 3.43 | — | 0"_s,
                                }));
        // The first, 中, shows its days, the lesson's day in two parts.
        QCOMPARE(rowsOf(days), (QStringList{
                                   u"2016-04-10 | 练习前 | 10 | 40.0 % | 2.00"_s,
                                   u"2016-04-28 | 练习前 | 10 | 10.0 % | 1.00"_s,
                                   u"2016-04-28 | 练习后 | 10 | 0.0 % | 0.60"_s,
                                   u"2016-05-01 | 练习后 | 5 | 0.0 % | 0.50"_s,
                               }));

        // A click on 人 shows its own days.
        const QRect cell = table->visualItemRect(table->item(1, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(rowsOf(days), (QStringList{
                                   u"2016-04-10 | 练习前 | 5 | 100.0 % | 3.00"_s,
                                   u"2016-04-28 | 练习前 | 2 | 100.0 % | 4.50"_s,
                               }));
    }
};

QTEST_MAIN(TestWeakProgress)
#include "tst_weakprogress.moc"
