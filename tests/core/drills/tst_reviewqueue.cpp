// The spaced review of weak characters: the Leitner schedule over simulated
// days, the slow rule against the learner's 30-day median, and "今日复习"
// written from real statistics.
#include "common/programfolder.h"
#include "drills/drilllesson.h"
#include "drills/drills.h"
#include "drills/reviewqueue.h"
#include "lessons/lessontext.h"
#include "stats/statsstore.h"
#include "support/filebytes.h"
#include "support/statsfixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QDate day0(2016, 3, 1);

// "3 due 7" (box and due day as days after day0), or "out".
QString state(const ReviewQueue& queue, char16_t ch)
{
    const std::optional<ReviewQueue::Card> card = queue.CardOf(ch);
    if (!card) return u"out"_s;
    return u"%1 due %2"_s.arg(card->box).arg(day0.daysTo(card->Due()));
}

StatsCharDay charDay(int day, char16_t ch, qint64 typed, qint64 missed, qint64 timed, qint64 ms)
{
    return StatsCharDay{day0.addDays(day), ch, StatsCount{typed, missed, timed, ms}};
}

QString dueChars(const ReviewQueue& queue, QDate today)
{
    QString s;
    for (const ReviewQueue::Card& c : queue.Due(today))
        s += QChar(c.ch);
    return s;
}

} // namespace

class TestReviewQueue : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SetProgramFolder(dir.path() + u'/');
    }

    // One character's outcomes day by day ("3M" missed on day 3, "R"
    // right, "S" slow) and its box and due day after each of them.
    void schedule_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("right and never weak: not reviewed") << u"0R"_s << QStringList{u"out"_s};
        QTest::newRow("missed: box 1, due the next day") << u"0M"_s << QStringList{u"1 due 1"_s};
        QTest::newRow("slow counts as weak") << u"0S"_s << QStringList{u"1 due 1"_s};
        QTest::newRow("up through the boxes, due after 1 2 4 8 16 days, then out")
            << u"0M 1R 3R 7R 15R 31R"_s << QStringList{u"1 due 1"_s,  u"2 due 3"_s,  u"3 due 7"_s,
                                                       u"4 due 15"_s, u"5 due 31"_s, u"out"_s};
        QTest::newRow("right before it is due changes nothing")
            << u"0M 0R 1R 2R"_s
            << QStringList{u"1 due 1"_s, u"1 due 1"_s, u"2 due 3"_s, u"2 due 3"_s};
        QTest::newRow("overdue: one box up, counted from the day seen")
            << u"0M 10R"_s << QStringList{u"1 due 1"_s, u"2 due 12"_s};
        QTest::newRow("missed in a high box, even early: back to box 1")
            << u"0M 1R 3R 5M"_s
            << QStringList{u"1 due 1"_s, u"2 due 3"_s, u"3 due 7"_s, u"1 due 6"_s};
        QTest::newRow("slow in the last box: back to box 1")
            << u"0M 1R 3R 7R 15R 20S 21R"_s
            << QStringList{u"1 due 1"_s,  u"2 due 3"_s,  u"3 due 7"_s, u"4 due 15"_s,
                           u"5 due 31"_s, u"1 due 21"_s, u"2 due 23"_s};
        QTest::newRow("out of the queue, weak again: box 1 again")
            << u"0M 1R 3R 7R 15R 31R 40M"_s
            << QStringList{u"1 due 1"_s,  u"2 due 3"_s, u"3 due 7"_s, u"4 due 15"_s,
                           u"5 due 31"_s, u"out"_s,     u"1 due 41"_s};
    }
    void schedule()
    {
        QFETCH(QString, events);
        QFETCH(QStringList, after);
        ReviewQueue queue;
        QStringList seen;
        for (const QString& e : events.split(u' ')) {
            const int day = e.chopped(1).toInt();
            const QChar kind = e.back();
            const auto outcome = kind == u'M'   ? ReviewQueue::Outcome::Missed
                                 : kind == u'S' ? ReviewQueue::Outcome::Slow
                                                : ReviewQueue::Outcome::Right;
            queue.Observe(day0.addDays(day), u'国', outcome);
            seen << state(queue, u'国');
        }
        QCOMPARE(seen, after);
    }

    // Due on a day: the longest overdue first, then the lower box, then by
    // character; not yet due stays out.
    void dueOrder()
    {
        ReviewQueue queue;
        queue.Observe(day0, u'人', ReviewQueue::Outcome::Missed); // box 1, due 1
        queue.Observe(day0, u'中', ReviewQueue::Outcome::Missed); // box 1, due 1
        queue.Observe(day0, u'大', ReviewQueue::Outcome::Missed); // box 2, due 3
        queue.Observe(day0.addDays(1), u'大', ReviewQueue::Outcome::Right);
        queue.Observe(day0.addDays(2), u'国', ReviewQueue::Outcome::Slow);   // box 1, due 3
        queue.Observe(day0.addDays(2), u'一', ReviewQueue::Outcome::Missed); // box 1, due 3
        QCOMPARE(dueChars(queue, day0), QString());
        QCOMPARE(dueChars(queue, day0.addDays(1)), u"中人"_s);
        QCOMPARE(dueChars(queue, day0.addDays(2)), u"中人"_s);
        QCOMPARE(dueChars(queue, day0.addDays(3)), u"中人一国大"_s);
    }

    // From the statistics' day counts: a first attempt missed is weak; so is
    // an average time above 1.5 times the median of the 30 days up to that
    // day, Han ideographs only (letters and punctuation are neither
    // reviewed nor part of the median).
    void fromDays()
    {
        const QList<StatsCharDay> days{
            // Median 1000 ms (的 weighs 10 against 2 and 2).
            charDay(0, u'的', 10, 0, 10, 10000),
            charDay(0, u'国', 2, 0, 2, 3020), // 1510 ms: slow
            charDay(0, u'人', 2, 0, 2, 3000), // 1500 ms: not above
            charDay(0, u'中', 3, 1, 3, 1500), // missed
            charDay(0, u'a', 5, 5, 5, 90000),
            charDay(0, 0x3002, 5, 5, 5, 90000), // 。
            // Day 29 still sees day 0: 1600 ms is slow.
            charDay(29, u'大', 2, 0, 2, 3200),
            // Day 30 does not: the median is 1600 and 1600 is not slow.
            charDay(30, u'小', 2, 0, 2, 3200),
            // Untimed (the first character of a run) and right: not slow.
            charDay(30, u'上', 1, 0, 0, 0),
        };
        const ReviewQueue queue = ReviewQueue::FromDays(days);
        QCOMPARE(state(queue, u'国'), u"1 due 1"_s);
        QCOMPARE(state(queue, u'中'), u"1 due 1"_s);
        QCOMPARE(state(queue, u'人'), u"out"_s);
        QCOMPARE(state(queue, u'的'), u"out"_s);
        QCOMPARE(state(queue, u'a'), u"out"_s);
        QCOMPARE(state(queue, char16_t(0x3002)), u"out"_s);
        QCOMPARE(state(queue, u'大'), u"1 due 30"_s);
        QCOMPARE(state(queue, u'小'), u"out"_s);
        QCOMPARE(state(queue, u'上'), u"out"_s);
        QCOMPARE(queue.Size(), 3);
    }

    // "今日复习" from the fixture statistics: 中 and 人 missed on 04-28 are
    // due on 05-01, 国 (missed) and 一 (slow) of 05-01 the day after. The
    // file is a Unicode lesson in the learner's folder beside the
    // wrong-character collection.
    void reviewLessonFromStatistics()
    {
        StatsStore store(dir.filePath(u"stats.db"_s));
        QVERIFY(StatsFixture::Write(store));
        const QString relative = u"Users\\learner\\专项练习\\今日复习.txt"_s;

        for (const auto& [today, expected] : {std::pair{QDate(2016, 5, 1), u"中人"_s},
                                              std::pair{QDate(2016, 5, 2), u"中人一国"_s}}) {
            const Drills::Written w = Drills::WriteReview(store, nullptr, today, u"learner"_s);
            QCOMPARE(w.result, Drills::Written::Ok);
            QCOMPARE(w.file, relative);
            QBuffer file;
            file.setData(ReadFileBytes(NativePath(relative)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString text, encoding;
            QVERIFY(ReadLessonText(file, quint32(file.size()), false, text, encoding));
            QCOMPARE(encoding, EncodingUtf16Le);
            // Without a dictionary: the characters, then the same mixed.
            const QStringList lines = text.split(u"\r\n"_s);
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], QStringList(expected.begin(), expected.end()).join(u' '));
            QString mixed = lines[1];
            mixed.remove(u' ');
            std::sort(mixed.begin(), mixed.end());
            QString sorted = expected;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(mixed, sorted);
        }
    }

    // The queue kept in the file up to yesterday, gone on from each day,
    // gives what all the days give; a write to a day it has seen drops it.
    void keptQueueGoesOn()
    {
        StatsStore store(dir.filePath(u"kept.db"_s));
        std::mt19937 random(7);
        const QString chars = u"的一是不了人我在有他这中大来上国个到说们"_s;
        const auto writeDay = [&](QDate day) {
            QList<StatsBatch> runs(1);
            runs[0].run.start = QDateTime(day, QTime(9, 0));
            runs[0].run.end = runs[0].run.start.addSecs(60);
            runs[0].run.lesson = u"Data\\中文测试\\春.txt"_s;
            for (QChar c : chars) {
                const qint64 typed = 1 + random() % 4, timed = typed;
                runs[0].chars[c.unicode()] = StatsCount{typed, random() % 9 == 0 ? 1 : 0, timed,
                                                        timed * qint64(600 + random() % 700)};
            }
            const bool written = store.Write(runs);
            if (!written) qWarning("%s", qPrintable(store.Error()));
            return written;
        };
        // The lesson the review writes, and the one of the queue made from
        // every day.
        const auto reviewed = [&](QDate today) {
            const Drills::Written w = Drills::WriteReview(store, nullptr, today, u"kept"_s);
            return w.result == Drills::Written::NothingDue ? QByteArray()
                                                           : ReadFileBytes(NativePath(w.file));
        };
        const auto expectedOn = [&](QDate today) {
            const QString due = dueChars(ReviewQueue::FromDays(store.CharDays({})), today);
            QHash<char16_t, qint64> familiar;
            for (const StatsCharRow& row : store.Chars({}))
                familiar.insert(row.ch, row.count.typed);
            return due.isEmpty()
                       ? QByteArray()
                       : DrillLesson::Bytes(DrillLesson::Lines(due, nullptr, today, familiar));
        };
        QDate today = day0;
        int dueDays = 0;
        for (int step = 0; step < 70; ++step, today = today.addDays(1)) {
            if (step % 3 != 1) QVERIFY(writeDay(today));
            // Now and then a run of an earlier day reaches the file late.
            if (step % 17 == 16) QVERIFY(writeDay(today.addDays(-5)));
            if (step < 35 && step % 2 == 0) continue;
            const QByteArray expected = expectedOn(today);
            dueDays += !expected.isEmpty();
            QVERIFY2(reviewed(today) == expected, qPrintable(u"day %1"_s.arg(step)));
            const std::optional<StatsCheckpoint> kept = store.Checkpoint(u"review"_s);
            QVERIFY(kept);
            QCOMPARE(kept->through, today.addDays(-1));
        }
        QVERIFY(dueDays > 10);
        QVERIFY(!ReviewQueue::FromState("not a queue"));
        const ReviewQueue all = ReviewQueue::FromDays(store.CharDays({}));
        const std::optional<ReviewQueue> again = ReviewQueue::FromState(all.State());
        QVERIFY(again);
        QCOMPARE(dueChars(*again, today.addDays(30)), dueChars(all, today.addDays(30)));
        QVERIFY(!dueChars(all, today.addDays(30)).isEmpty());
    }

    // Nothing due: a message and no lesson file.
    void nothingDue()
    {
        StatsStore store(dir.filePath(u"empty.db"_s));
        const Drills::Written w =
            Drills::WriteReview(store, nullptr, QDate(2016, 5, 1), u"nobody"_s);
        QCOMPARE(w.result, Drills::Written::NothingDue);
        QCOMPARE(w.message, u"今天没有需要复习的字。"_s);
        QVERIFY(!QFileInfo::exists(NativePath(u"Users\\nobody\\专项练习\\今日复习.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestReviewQueue)
#include "tst_reviewqueue.moc"
