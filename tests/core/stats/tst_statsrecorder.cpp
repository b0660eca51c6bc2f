#include "classroom/classoutbox.h"
#include "lessons/lessoncategory.h"
#include "stats/statsrecorder.h"
#include "stats/statsstore.h"
#include "support/fakehost.h"
#include "support/manualclock.h"
#include "support/sqliteshell.h"
#include "typing/fixedcharmetrics.h"
#include "typing/preedit.h"
#include "typing/typingrun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A lesson typed through the real run as the view types it: a one-second
// timer on a clock moved by hand, every outcome seen by the recorder before
// it is acted on, the store written when the recorder asks.
struct Typist
{
    FixedCharMetrics metrics{8, 16, 16};
    ManualClock clock;
    FakeHost host;
    TypingRun run{&host, &clock};
    QTemporaryDir dir;
    StatsStore store{dir.filePath(u"统计.db"_s)};
    StatsRecorder recorder{store, clock};
    std::unique_ptr<WindowTimer> timer;
    int soonFlushes = 0;
    bool flushFailed = false;
    qint64 pauseMs = 0;

    Typist(int category, const QString& text, QSize client = QSize(600, 400))
    {
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(category);
        RunOptions options;
        options.testModeRandomPage = false;
        run.SetOptions(options);
        const int kind = StandardLessonCategories()[size_t(category)].keyboardKind;
        run.ApplyViewMode(PageLayout::Overlay, client, -1, 9);
        run.LoadText(text);
        (void)run.PlaceAfterLoad(false, 0, 0);
        recorder.context = [category, kind] {
            StatsContext c;
            c.lesson = u"Data\\课程.txt"_s;
            c.category = category;
            c.viewMode = 3;
            c.codeType = CodeType::Wubi98;
            c.keyKind = kind == KbEnglish || kind == KbNumber ? kind : -1;
            return c;
        };
        timer = clock.MakeTimer([this] { host.Play(run, run.OnSecondTick()); });
        host.duringPause = [this] { clock.Advance(int(pauseMs)); };
        host.observe = [this](TypingRun& r, const RunOutcome& o) {
            if (o.timer == RunOutcome::Timer::Start) timer->Start(1000);
            if (o.timer == RunOutcome::Timer::Stop) timer->Stop();
            switch (recorder.Observe(r, o)) {
            case StatsRecorder::Wanted::FlushNow:
                flushFailed |= !recorder.Flush();
                break;
            case StatsRecorder::Wanted::FlushSoon:
                ++soonFlushes;
                break;
            case StatsRecorder::Wanted::Nothing:
                break;
            }
        };
    }

    // Steps "ms:what": after ms milliseconds, type what (several characters
    // come as one input-method commit; "what#keys" one that took keys keys,
    // "#keys+" the long way), "<" for backspace, "stop" for F4; "pause:ms"
    // pauses for ms.
    void Play(const QString& script)
    {
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype colon = step.indexOf(u':');
            const QString head = step.left(colon), what = step.mid(colon + 1);
            if (head == u"pause") {
                pauseMs = what.toInt();
                host.Play(run, run.PauseRun());
                continue;
            }
            clock.Advance(head.toInt());
            if (const qsizetype hash = what.indexOf(u'#'); hash > 0) {
                const QString text = what.left(hash);
                QString keys = what.mid(hash + 1);
                const bool longWay = keys.endsWith(u'+');
                if (longWay) keys.chop(1);
                recorder.BeginCommit(keys.toInt(), text.size(), longWay);
                for (const RunOutcome& o : TypeCommittedText(run, text))
                    host.Play(run, o);
                recorder.EndCommit();
            } else if (what == u"<")
                host.Play(run, run.TypeBackspace());
            else if (what == u"stop")
                host.Play(run, run.StopRun(true));
            else if (what.size() == 1)
                host.Play(run, run.TypeChar(what[0].unicode()));
            else
                for (const RunOutcome& o : TypeCommittedText(run, what))
                    host.Play(run, o);
        }
    }
};

// "a=typed/missed/timed/ms ..." of every character (or key) counted.
QString countsText(const QList<StatsCharRow>& rows)
{
    QStringList parts;
    for (const StatsCharRow& r : rows)
        parts << u"%1=%2/%3/%4/%5"_s.arg(StatsCharText(r.ch))
                     .arg(r.count.typed)
                     .arg(r.count.missed)
                     .arg(r.count.timed)
                     .arg(r.count.totalMs);
    return parts.join(u' ');
}

QString keysText(const QList<StatsKeyRow>& rows)
{
    QStringList parts;
    for (const StatsKeyRow& r : rows)
        parts << u"%1:%2=%3/%4/%5/%6"_s.arg(r.kind)
                     .arg(StatsCharText(r.key))
                     .arg(r.count.typed)
                     .arg(r.count.missed)
                     .arg(r.count.timed)
                     .arg(r.count.totalMs);
    return parts.join(u' ');
}

// characters/errors/backspaces/seconds/speed/accuracy/paused ms/finished
QString runText(const StatsRun& r)
{
    return u"%1/%2/%3/%4/%5/%6/%7/%8"_s.arg(r.characters)
        .arg(r.errors)
        .arg(r.backspaces)
        .arg(r.seconds)
        .arg(r.speed)
        .arg(r.accuracy, 0, 'f', 2)
        .arg(r.pausedMs)
        .arg(r.finished ? u"done"_s : u"open"_s);
}

} // namespace

class TestStatsRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QString>("keys");

        // The first character has no commit before it, so no time.
        QTest::newRow("all right")
            << int(CatEngText) << u"abc"_s << u"0:a 400:b 600:c"_s << u"3/0/0/1/120/100.00/0/done"_s
            << u"a=1/0/0/0 b=1/0/1/400 c=1/0/1/600"_s << QString();
        QTest::newRow("wrong and left")
            << int(CatEngText) << u"abc"_s << u"0:a 500:x 700:c"_s << u"3/1/0/1/60/66.67/0/done"_s
            << u"a=1/0/0/0 b=1/1/1/500 c=1/0/1/700"_s << QString();
        // A corrected cell is missed, counted once, and owns all the time
        // until it was finally right.
        QTest::newRow("corrected")
            << int(CatEngText) << u"abc"_s << u"0:a 300:x 400:< 500:b 300:c"_s
            << u"3/0/1/1/60/100.00/0/done"_s << u"a=1/0/0/0 b=1/1/1/1200 c=1/0/1/300"_s
            << QString();
        // Right first time, taken back and typed again: still right first.
        QTest::newRow("right taken back")
            << int(CatEngText) << u"abc"_s << u"0:a 300:b 200:< 400:b 100:c"_s
            << u"3/0/1/1/120/100.00/0/done"_s << u"a=1/0/0/0 b=1/0/1/900 c=1/0/1/100"_s
            << QString();
        // Backspace over the first cell: it gets its time when typed again.
        QTest::newRow("first cell again")
            << int(CatEngText) << u"abc"_s << u"0:x 300:< 400:a 200:b 1500:c"_s
            << u"3/0/1/2/60/100.00/0/done"_s << u"a=1/1/1/700 b=1/0/1/200 c=1/0/1/1500"_s
            << QString();
        // Pauses are left out of the time between commits and of the clock.
        QTest::newRow("paused") << int(CatEngText) << u"abc"_s << u"0:a 700:b pause:5000 600:c"_s
                                << u"3/0/0/0/0/100.00/5000/done"_s
                                << u"a=1/0/0/0 b=1/0/1/700 c=1/0/1/600"_s << QString();
        QTest::newRow("stopped early")
            << int(CatEngText) << u"abcd"_s << u"0:a 500:b 1200:stop"_s
            << u"2/0/0/1/120/100.00/0/done"_s << u"a=1/0/0/0 b=1/0/1/500"_s << QString();
        // Key drills refuse a wrong key: the cell is missed, and counted on
        // its key; a shifted character is counted on the key it lies on.
        QTest::newRow("key drill refused")
            << int(CatBaseKey) << u"aS;"_s << u"0:a 300:d 400:S 200:;"_s
            << u"3/0/0/0/0/100.00/0/done"_s << u";=1/0/1/200 S=1/1/1/700 a=1/0/0/0"_s
            << u"0:;=1/0/1/200 0:a=1/0/0/0 0:s=1/1/1/700"_s;
        QTest::newRow("a second miss adds nothing")
            << int(CatBaseKey) << u"as"_s << u"0:a 300:d 300:f 400:s"_s
            << u"2/0/0/1/60/100.00/0/done"_s << u"a=1/0/0/0 s=1/1/1/1000"_s
            << u"0:a=1/0/0/0 0:s=1/1/1/1000"_s;
        QTest::newRow("number keys")
            << int(CatNumKey) << u"12"_s << u"0:1 300:3 300:2"_s << u"2/0/0/0/0/100.00/0/done"_s
            << u"1=1/0/0/0 2=1/1/1/600"_s << u"1:1=1/0/0/0 1:2=1/1/1/600"_s;
        // Characters of one input-method commit share the time before it.
        QTest::newRow("one commit, three characters")
            << int(CatWbText) << u"中国人民"_s << u"0:中 900:国人民"_s
            << u"4/0/0/0/0/100.00/0/done"_s
            << u"中=1/0/0/0 人=1/0/1/300 国=1/0/1/300 民=1/0/1/300"_s << QString();
        QTest::newRow("wrong Chinese")
            << int(CatWbText) << u"中国"_s << u"0:中 1000:果"_s << u"2/1/0/1/60/50.00/0/done"_s
            << u"中=1/0/0/0 国=1/1/1/1000"_s << QString();
    }
    void runs()
    {
        QFETCH(int, category);
        QFETCH(QString, text);
        QFETCH(QString, script);
        QFETCH(QString, run);
        QFETCH(QString, chars);
        QFETCH(QString, keys);

        Typist t(category, text);
        QVERIFY(t.run.HasLesson());
        t.Play(script);
        QVERIFY(!t.run.IsRunning());
        QVERIFY2(!t.flushFailed, qPrintable(t.store.Error()));
        QVERIFY(!t.recorder.HasPending());

        const QList<StatsRun> runs = t.store.Runs({});
        QCOMPARE(runs.size(), 1);
        const StatsRun& r = runs[0];
        QCOMPARE(runText(r), run);
        // Stopped before the end, the text was not done.
        QCOMPARE(r.completed, QByteArray(QTest::currentDataTag()) != "stopped early");
        QCOMPARE(r.lesson, u"Data\\课程.txt"_s);
        QCOMPARE(r.category, category);
        QCOMPARE(r.viewMode, 3);
        QCOMPARE(r.codeType, CodeType::Wubi98);
        QCOMPARE(r.start, t.clock.Now().addMSecs(-t.clock.SteadyMs()));
        QCOMPARE(r.end, t.clock.Now());
        QCOMPARE(countsText(t.store.Chars({})), chars);
        QCOMPARE(keysText(t.store.Keys({})), keys);
    }

    // Two runs of one day add up; the second starts where the first stopped.
    void runsOfADayAddUp()
    {
        Typist t(CatEngText, u"abab"_s);
        t.Play(u"0:a 300:b 100:stop"_s);
        t.host.dialogResult = TestOverEnd;
        t.Play(u"5000:a 500:x"_s);
        const QList<StatsRun> runs = t.store.Runs({});
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runText(runs[0]), u"2/0/0/0/0/100.00/0/done"_s);
        QCOMPARE(runText(runs[1]), u"2/1/0/0/0/50.00/0/done"_s);
        QVERIFY(runs[1].start > runs[0].end);
        QCOMPARE(countsText(t.store.Chars({})), u"a=2/0/0/0 b=2/1/2/800"_s);
    }

    // The keys of input-method commits: a word's shared among its
    // characters, the long way marked; a wrong character counts none.
    void inputMethodKeys()
    {
        Typist t(CatChiTest, u"中国人民中"_s);
        t.Play(u"0:中#2 300:国#4+ 400:人民#5 500:申#2"_s);
        QVERIFY(!t.run.IsRunning());
        QStringList keys;
        for (const StatsCharRow& r : t.store.Chars({}))
            keys << u"%1=%2/%3/%4"_s.arg(QChar(r.ch))
                        .arg(r.count.coded)
                        .arg(r.count.codeKeys)
                        .arg(r.count.longWay);
        QCOMPARE(keys.join(u' '), u"中=1/2/0 人=1/2/0 国=1/4/1 民=1/3/0"_s);
        QCOMPARE(t.store.Days({}).value(0).codeKeys, 11);
    }

    // A page turn asks for a write soon; that write holds the pages typed so
    // far and an open row, so a program that dies keeps them. The stop
    // finishes the same row.
    void pageTurnWritesThePage()
    {
        QString text;
        for (int line = 0; line < 40; ++line)
            text += u"abcdefghij\r\n"_s;
        Typist t(CatEngText, text, QSize(200, 120));
        QVERIFY(t.run.PageCount() >= 3);
        const qsizetype pageEnd = t.run.PageEnd();
        QString firstPage;
        for (qsizetype i = 0; i < pageEnd; ++i)
            firstPage += u"100:"_s + QChar(t.run.Cells()[i].target) + u' ';
        t.Play(firstPage);
        QCOMPARE(t.run.CurrentPage(), 1);
        QCOMPARE(t.soonFlushes, 1);
        QVERIFY(t.recorder.Flush());

        QList<StatsRun> runs = t.store.Runs({});
        QCOMPARE(runs.size(), 1);
        QVERIFY(!runs[0].finished);
        QCOMPARE(runs[0].characters, pageEnd);
        const qint64 typedSoFar = [&] {
            qint64 n = 0;
            for (const StatsCharRow& r : t.store.Chars({}))
                n += r.count.typed;
            return n;
        }();
        QCOMPARE(typedSoFar, pageEnd);

        t.Play(u"100:a 100:stop"_s);
        runs = t.store.Runs({});
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].finished);
        QCOMPARE(runs[0].characters, pageEnd + 1);
    }

    // Each write hands what it wrote to the class queue: a run written at a
    // page turn and at its stop is queued once, with all its counts, and is
    // ready to send when it stopped.
    void writesReachTheClassQueue()
    {
        QString text;
        for (int line = 0; line < 40; ++line)
            text += u"abcdefghij\r\n"_s;
        Typist t(CatEngText, text, QSize(200, 120));
        ClassOutbox box(t.dir.filePath(u"班级待发送.db"_s), u"me"_s);
        int writes = 0;
        t.recorder.written = [&](const QList<StatsBatch>& batches) {
            ++writes;
            QVERIFY(box.Add(batches, u"三年二班"_s));
        };
        const qsizetype pageEnd = t.run.PageEnd();
        QString firstPage;
        for (qsizetype i = 0; i < pageEnd; ++i)
            firstPage += u"100:"_s + QChar(t.run.Cells()[i].target) + u' ';
        t.Play(firstPage);
        QVERIFY(t.recorder.Flush());
        QCOMPARE(writes, 1);
        QCOMPARE(box.Count(), 1);
        QVERIFY(box.Ready(10).isEmpty());

        t.Play(u"100:a 100:stop"_s);
        QCOMPARE(writes, 2);
        const QList<ClassRun> ready = box.Ready(10);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready[0].run.id, t.store.Runs({}).value(0).id);
        QCOMPARE(ready[0].run.characters, pageEnd + 1);
        qint64 typed = 0;
        for (const StatsCount& c : ready[0].chars)
            typed += c.typed;
        QCOMPARE(typed, pageEnd + 1);
        // A failed write hands nothing on.
        t.store.Close();
        StatsStore holder(t.store.Path());
        QVERIFY(holder.Open());
        t.Play(u"1000:a 100:stop"_s);
        QVERIFY(t.flushFailed);
        QCOMPARE(writes, 2);
    }

    // Nothing typed, nothing written; a pause and ticks without a run are
    // no run either.
    void idleIsNoRun()
    {
        Typist t(CatEngText, u"abc"_s);
        t.Play(u"3000:<"_s);
        t.host.Play(t.run, t.run.OnSecondTick());
        QVERIFY(!t.recorder.HasPending());
        QVERIFY(t.recorder.Flush());
        QVERIFY(!QFileInfo::exists(t.store.Path()));
    }

    // A store that cannot be written keeps the counts for the next try.
    void failedWriteKeepsTheCounts()
    {
        Typist t(CatEngText, u"abcabc"_s);
        StatsStore holder(t.store.Path());
        QVERIFY(holder.Open());
        t.Play(u"0:a 300:b 300:stop"_s);
        QVERIFY(t.flushFailed);
        QVERIFY(t.recorder.HasPending());
        QVERIFY(t.store.Error().contains(u"正被另一个程序使用"_s));
        t.Play(u"1000:c 400:a 200:stop"_s);
        holder.Close();
        QVERIFY(t.recorder.Flush());
        const QList<StatsRun> runs = t.store.Runs({});
        QCOMPARE(runs.size(), 2);
        QCOMPARE(countsText(t.store.Chars({})), u"a=2/0/1/400 b=1/0/1/300 c=1/0/0/0"_s);
    }

    // Another program holds the file in an exclusive transaction: each run
    // stays in memory, is tried again every RetryMs with no run needed to
    // end, and reaches the file once the lock goes, after one run as after
    // several.
    void lockedFileGetsTheRunsWhenItGoes_data()
    {
        QTest::addColumn<int>("runs");
        QTest::newRow("after one run") << 1;
        QTest::newRow("after several runs") << 3;
    }
    void lockedFileGetsTheRunsWhenItGoes()
    {
        QFETCH(int, runs);
        Typist t(CatEngText, u"abcabc"_s);
        {
            StatsStore earlier(t.store.Path());
            QList<StatsBatch> one(1);
            one[0].run.start = t.clock.Now().addDays(-1);
            one[0].run.end = one[0].run.start;
            one[0].run.lesson = u"Data\\课程.txt"_s;
            QVERIFY(earlier.Write(one));
        }
        SqliteShell shell;
        QVERIFY2(shell.Hold(t.store.Path()), "sqlite3 (scripts/packages.txt) holds the file");
        for (int i = 0; i < runs; ++i)
            t.Play(u"1000:a 300:b 300:stop"_s);
        QVERIFY(t.flushFailed);
        QVERIFY2(t.store.Error().contains(u"正被另一个程序使用"_s), qPrintable(t.store.Error()));
        QCOMPARE(t.recorder.UnsavedRuns(), runs);
        // Still held: tried again, and kept again.
        t.clock.Advance(StatsRecorder::RetryMs);
        QCOMPARE(t.recorder.UnsavedRuns(), runs);
        QVERIFY(!t.store.IsOpen());

        QVERIFY(shell.Release());
        t.clock.Advance(StatsRecorder::RetryMs);
        QCOMPARE(t.recorder.UnsavedRuns(), 0);
        QVERIFY(!t.recorder.HasPending());
        const QList<StatsRun> written = t.store.Runs({});
        QCOMPARE(written.size(), runs + 1);
        for (int i = 1; i <= runs; ++i)
            QVERIFY(written[i].finished);
        // Every keystroke of every run counted once.
        qint64 typed = 0;
        for (const StatsCharRow& r : t.store.Chars({}))
            typed += r.count.typed;
        QCOMPARE(typed, 2 * runs);
        // Nothing is left to try.
        QVERIFY(t.recorder.Flush());
        QCOMPARE(t.store.Runs({}).size(), runs + 1);
    }

    // At close the last write waits for a lock that goes within the wait;
    // one that stays leaves the runs unsaved, and says so.
    void closeWaitsForTheLock()
    {
        Typist t(CatEngText, u"abcabc"_s);
        SqliteShell shell;
        QVERIFY2(shell.Hold(t.store.Path(), 2000), "sqlite3 (scripts/packages.txt) holds the file");
        t.Play(u"1000:a 300:b 300:stop 1000:a 300:stop"_s);
        QCOMPARE(t.recorder.UnsavedRuns(), 2);
        QElapsedTimer waited;
        waited.start();
        QVERIFY2(t.recorder.FlushAtClose(20000), qPrintable(t.store.Error()));
        QVERIFY(waited.elapsed() < 15000);
        QCOMPARE(t.recorder.UnsavedRuns(), 0);
        QCOMPARE(t.store.Runs({}).size(), 2);
        QVERIFY(shell.process.waitForFinished(20000));

        Typist held(CatEngText, u"abcabc"_s);
        SqliteShell still;
        QVERIFY(still.Hold(held.store.Path()));
        held.Play(u"1000:a 300:b 300:stop"_s);
        waited.restart();
        QVERIFY(!held.recorder.FlushAtClose(300));
        QVERIFY(waited.elapsed() >= 250);
        QCOMPARE(held.recorder.UnsavedRuns(), 1);
        QVERIFY(held.store.Error().contains(u"正被另一个程序使用"_s));
        // Once closing, it is not tried again.
        QVERIFY(still.Release());
        held.clock.Advance(StatsRecorder::RetryMs * 2);
        QCOMPARE(held.recorder.UnsavedRuns(), 1);
    }

    // What the lock still refuses at close waits in a journal beside the
    // file; the file's next use adds it once: the run written in part is
    // completed, not doubled, the new one added, and the counts summed.
    void closeKeepsRefusedRunsForNextTime()
    {
        Typist t(CatEngText, u"abcabc"_s);
        // The class queue gets the runs kept for next time too: the one
        // written in part completed, the new one whole.
        ClassOutbox box(t.dir.filePath(u"班级待发送.db"_s), u"me"_s);
        t.recorder.written = [&](const QList<StatsBatch>& batches) {
            QVERIFY(box.Add(batches, u"三年二班"_s));
        };
        t.Play(u"1000:a"_s);
        QVERIFY(t.recorder.Flush()); // the run under way has its row
        t.store.Close();
        SqliteShell shell;
        QVERIFY2(shell.Hold(t.store.Path()), "sqlite3 (scripts/packages.txt) holds the file");
        t.Play(u"300:b 300:stop 1000:a 300:stop"_s);
        QVERIFY(!t.recorder.FlushAtClose(300));
        QCOMPARE(t.recorder.UnsavedRuns(), 2);
        QVERIFY2(t.recorder.KeepUnsaved(), qPrintable(t.store.Error()));
        QCOMPARE(t.recorder.UnsavedRuns(), 0);
        const QList<ClassRun> queued = box.Ready(10);
        QCOMPARE(queued.size(), 2);
        QCOMPARE(box.Count(), 2);
        QCOMPARE(queued[0].run.characters + queued[1].run.characters, 3);
        const QString journal = t.store.JournalPath();
        QCOMPARE(journal, t.dir.filePath(u"统计-未保存.db"_s));
        QVERIFY(QFileInfo::exists(journal));
        QVERIFY(shell.Release());

        for (int open = 0; open < 2; ++open) {
            StatsStore next(t.store.Path());
            const QList<StatsRun> runs = next.Runs({});
            QCOMPARE(runs.size(), 2);
            QCOMPARE(runs[0].characters, 2);
            QVERIFY(runs[0].finished);
            QCOMPARE(runs[1].characters, 1);
            qint64 typed = 0;
            for (const StatsCharRow& r : next.Chars({}))
                typed += r.count.typed;
            QCOMPARE(typed, 3);
            QVERIFY(!QFileInfo::exists(journal));
        }
    }
};

QTEST_GUILESS_MAIN(TestStatsRecorder)
#include "tst_statsrecorder.moc"
