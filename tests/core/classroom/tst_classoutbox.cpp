#include "classroom/classoutbox.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

StatsBatch batch(qint64 id, bool finished, char16_t ch, qint64 typed, qint64 missed)
{
    StatsBatch b;
    b.run.id = id;
    b.run.start = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    b.run.end = b.run.start.addSecs(60);
    b.run.lesson = u"Data\\中文\\a.txt"_s;
    b.run.characters = typed;
    b.run.finished = finished;
    b.run.completed = finished;
    b.chars[ch] = StatsCount{typed, missed, typed, typed * 500, 0, 0, 0};
    b.keys[StatsKeyId(0, u'a')] = StatsCount{typed, missed, 0, 0, 0, 0, 0};
    return b;
}

} // namespace

class TestClassOutbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run written at a page turn and again when it stops is one run under
    // one key, its counts added; it waits until it is finished.
    void runGathersItsWrites()
    {
        QTemporaryDir dir;
        ClassOutbox box(dir.filePath(u"q.db"_s), u"me"_s);
        QVERIFY2(box.Add({batch(7, false, u'中', 10, 2)}, u"三年二班"_s), qPrintable(box.Error()));
        QCOMPARE(box.Ready(10).size(), 0);
        QVERIFY(box.Add({batch(7, true, u'中', 5, 1), batch(8, true, u'文', 3, 0)}, u"三年二班"_s));
        const QList<ClassRun> ready = box.Ready(10);
        QCOMPARE(ready.size(), 2);
        QCOMPARE(box.Count(), 2);
        const ClassRun& first = ready[0].run.id == 7 ? ready[0] : ready[1];
        QCOMPARE(first.className, u"三年二班"_s);
        QCOMPARE(first.run.characters, 5);
        QVERIFY(first.run.finished);
        QCOMPARE(first.chars.value(u'中'), (StatsCount{15, 3, 15, 7500, 0, 0, 0}));
        QCOMPARE(first.keys.value(StatsKeyId(0, u'a')).typed, 15);
        QVERIFY(ready[0].key != ready[1].key);

        QVERIFY(box.Remove(first.key));
        QCOMPARE(box.Count(), 1);
        // A run with the same id typed after its namesake was finished is a
        // new run with a key of its own.
        const QString otherKey = box.Ready(10).value(0).key;
        QVERIFY(box.Add({batch(8, true, u'文', 1, 0)}, u"三年二班"_s));
        QCOMPARE(box.Count(), 2);
        QVERIFY(box.Ready(10)[0].key != box.Ready(10)[1].key);
        QVERIFY(box.Ready(10)[0].key == otherKey || box.Ready(10)[1].key == otherKey);
        // A run without a lesson (a text typed in) is still a run.
        StatsBatch typedIn = batch(9, true, u'中', 1, 0);
        typedIn.run.lesson = QString();
        QVERIFY2(box.Add({typedIn}, u"三年二班"_s), qPrintable(box.Error()));
        QCOMPARE(box.Count(), 3);
        for (const ClassRun& run : box.Ready(10))
            if (run.run.id == 9) QVERIFY(box.Remove(run.key));
        QCOMPARE(box.Count(), 2);
        // A run the statistics have not numbered yet is taken once finished
        // (it went to their journal at close), each such run on its own.
        QVERIFY(box.Add({batch(0, false, u'x', 1, 0)}, u"三年二班"_s));
        QCOMPARE(box.Count(), 2);
        QVERIFY(box.Add({batch(0, true, u'x', 1, 0), batch(0, true, u'y', 1, 0)}, u"三年二班"_s));
        QCOMPARE(box.Count(), 4);
    }

    // A run the program that typed it never finished (it died) goes once the
    // next program opens the queue.
    void unfinishedRunOfAGoneProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"q.db"_s);
        {
            ClassOutbox before(path, u"before"_s);
            QVERIFY(before.Add({batch(3, false, u'中', 4, 1)}, u"c"_s));
            QCOMPARE(before.Ready(10).size(), 0);
        }
        ClassOutbox after(path, u"after"_s);
        const QList<ClassRun> ready = after.Ready(10);
        QCOMPARE(ready.size(), 1);
        QVERIFY(!ready[0].run.finished);
        QCOMPARE(ready[0].chars.value(u'中').typed, 4);
        // A new run of the new program with the same id is its own.
        QVERIFY(after.Add({batch(3, false, u'文', 1, 0)}, u"c"_s));
        QCOMPARE(after.Count(), 2);
    }

    void unusableFile()
    {
        QTemporaryDir dir;
        QFile bad(dir.filePath(u"q.db"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        ClassOutbox box(bad.fileName(), u"me"_s);
        QVERIFY(!box.Add({batch(1, true, u'中', 1, 0)}, u"c"_s));
        QVERIFY(box.Error().contains(u"班级发送队列"_s));
        QCOMPARE(box.Count(), -1);
    }
};

QTEST_GUILESS_MAIN(TestClassOutbox)
#include "tst_classoutbox.moc"
