/*
 * Exercises the store that keeps typing statistics in an SQLite file: what it writes, adds up,
 * upgrades, refuses and recovers from. The helpers at the top build small runs and read closed
 * files through plain Qt SQL connections, so that the store's answers are compared with what lies
 * on disk. The test slots share one temporary folder and mostly use a file name of their own in
 * it. A store holds its file locked while it is open, so many tests put it in an inner block and
 * look at the file only after that block ends. For locks, sudden death and read-only mounts the
 * program starts itself again as a child process, and main sends that child to one of three small
 * functions instead of the tests.
 */
#include "common/programfolder.h"
#include "settings/users.h"
#include "stats/statsstore.h"
#include "support/statsfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs made here share the day 2016-04-01 and differ by start and length: plainRun(5) starts at
// 09:05 and has 15 characters, 1 error and 30 seconds. A larger minute therefore also means a
// later place in the store's order by start.
StatsRun plainRun(int minute)
{
    return StatsFixture::Run(QDate(2016, 4, 1), 9, minute, 8, 10 + minute, 1, 30);
}

// The run is copied into a local batch, so the id the store hands out does not reach the caller:
// calling this twice with the same plainRun gives two rows.
bool writeRun(StatsStore& store, const StatsRun& run, char16_t ch = u'中')
{
    QList<StatsBatch> one(1);
    one[0].run = run;
    // One character typed once, not missed, timed once at 500 ms.
    one[0].chars[ch] = StatsCount{1, 0, 1, 500};
    return store.Write(one);
}

// Reads a file the store has closed, through a connection of its own.
QString scalar(const QString& path, const QString& sql)
{
    // Stays in place when the file cannot be opened or the query fails, so a comparison shows the
    // failure instead of an empty value.
    QString value = u"(failed)"_s;
    {
        // The connection and its query live in this inner block because both must be gone before
        // removeDatabase; Qt warns about a connection still in use and leaves its queries dead.
        // The other helpers that open a file directly follow the same pattern.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(u"peek"_s);
    return value;
}

// A path that cannot be opened for reading, such as the folder in refusesWhatItCannotRead, gives
// an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString chars(const QList<StatsCharRow>& rows)
{
    QString s;
    for (const StatsCharRow& r : rows)
        s += StatsCharText(r.ch) + u' ';
    // Drops the blank after the last entry. The space character itself arrives as the word 空格, so
    // splitting at blanks still gives one piece per row.
    return s.trimmed();
}

// Each day's runs and keys, each character's and each key's counts over all
// time, added up from the rows of a file the store has closed, as text.
QString totalsFromRows(const QString& path)
{
    QStringList lines;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"rows"_s);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // Appends one line per result row with the values joined by blanks. A statement that
            // fails leaves its own text in the result, which then cannot equal what totalsRead
            // gives.
            const auto all = [&](const QString& sql) {
                if (!q.exec(sql)) lines << u"(failed) "_s + sql;
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toString();
                    lines << values.join(u' ');
                }
            };
            // Right characters count as timed only in runs with seconds above 0. The coded sums
            // come from subqueries, since joining chars to runs would multiply a day's runs by its
            // characters. COALESCE turns a day without character rows into 0, where NULL would
            // become an empty text.
            all(u"SELECT r.day, COUNT(*), SUM(characters), SUM(characters - errors), "
                u"SUM(CASE WHEN seconds > 0 THEN characters - errors ELSE 0 END), SUM(seconds), "
                u"(SELECT COALESCE(SUM(coded), 0) FROM chars c WHERE c.day = r.day), "
                u"(SELECT COALESCE(SUM(code_keys), 0) FROM chars c WHERE c.day = r.day) "
                u"FROM runs r GROUP BY r.day ORDER BY r.day"_s);
            // Column order and sort order must stay the same as in totalsRead, because the two
            // results are compared as plain text.
            all(u"SELECT ch, SUM(typed), SUM(missed), SUM(timed), SUM(total_ms), SUM(coded), "
                u"SUM(code_keys), SUM(long_way) FROM chars GROUP BY ch ORDER BY ch"_s);
            all(u"SELECT kind, key, SUM(typed), SUM(missed), SUM(timed), SUM(total_ms) FROM keys "
                u"GROUP BY kind, key ORDER BY kind, key"_s);
        }
    }
    QSqlDatabase::removeDatabase(u"rows"_s);
    return lines.join(u'\n');
}

// The same as the store reads it.
QString totalsRead(StatsStore& store)
{
    // Builds the text that totalsFromRows makes from SQL, in the same order: days, then
    // characters, then keys. A null date asks for all time, which is the reading served from the
    // kept totals.
    QStringList lines;
    // The date format repeats the text form of the day column, for example 2016-04-01.
    for (const StatsPeriod& d : store.Days({}))
        lines << u"%1 %2 %3 %4 %5 %6 %7 %8"_s.arg(d.first.toString(u"yyyy-MM-dd"_s))
                     .arg(d.runs)
                     .arg(d.characters)
                     .arg(d.right)
                     .arg(d.timedRight)
                     .arg(d.seconds)
                     .arg(d.coded)
                     .arg(d.codeKeys);
    // The character goes out as its number, as the ch column holds it.
    for (const StatsCharRow& r : store.Chars({}))
        lines << u"%1 %2 %3 %4 %5 %6 %7 %8"_s.arg(int(r.ch))
                     .arg(r.count.typed)
                     .arg(r.count.missed)
                     .arg(r.count.timed)
                     .arg(r.count.totalMs)
                     .arg(r.count.coded)
                     .arg(r.count.codeKeys)
                     .arg(r.count.longWay);
    for (const StatsKeyRow& k : store.Keys({}))
        lines << u"%1 %2 %3 %4 %5 %6"_s.arg(k.kind)
                     .arg(int(k.key))
                     .arg(k.count.typed)
                     .arg(k.count.missed)
                     .arg(k.count.timed)
                     .arg(k.count.totalMs);
    return lines.join(u'\n');
}

// Takes a file back to the version before the kept totals, as an earlier
// program left it.
bool toVersionWithoutTotals(const QString& path)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
        db.setDatabaseName(path);
        // From here on ok carries the first failure: once it is false, the remaining statements
        // are skipped. The version number is set last, so it changes only after the drops have
        // worked.
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& sql :
             {u"DROP TABLE days"_s, u"DROP TABLE char_totals"_s, u"DROP TABLE key_totals"_s,
              u"DROP TABLE checkpoints"_s, u"DROP INDEX runs_by_start"_s,
              u"DROP TRIGGER runs_added"_s, u"DROP TRIGGER runs_removed"_s,
              u"DROP TRIGGER runs_changed"_s, u"DROP TRIGGER chars_added"_s,
              u"DROP TRIGGER chars_changed"_s, u"DROP TRIGGER keys_added"_s,
              u"DROP TRIGGER keys_changed"_s, u"PRAGMA user_version = 2"_s})
            ok = ok && q.exec(sql);
    }
    QSqlDatabase::removeDatabase(u"older"_s);
    return ok;
}

// --- the child processes -------------------------------------------------

// Opens the store, writes one run, says so and holds the file until its
// input closes.
int holdFile(const QString& path)
{
    // Leaving the function destroys the store and so frees the file; until then the parent finds
    // it in use.
    StatsStore store(path);
    // Exit code 2 stands for a failed write here and in dieWhileWriting, so the parent can tell it
    // from the 0 of a proper end.
    if (!writeRun(store, plainRun(50))) return 2;
    std::printf("holding\n");
    // Output into a pipe is buffered in full. Without the flush the parent would wait for the word
    // until its timeout, while this process waits for the parent.
    std::fflush(stdout);
    char buffer[16];
    // read gives 0 once the parent closes its end of the pipe, which ends the wait without any
    // signal.
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

// Writes `count` runs one write each, then dies by a signal in the middle of
// the next write: a large one, stopped just before its commit.
int dieWhileWriting(const QString& path, int count)
{
    StatsStore store(path);
    for (int i = 0; i < count; ++i)
        if (!writeRun(store, plainRun(i))) return 2;
    // Far more than the page cache holds: pages of the open transaction are
    // in the log before it commits.
    const QString wal = path + u"-wal"_s;
    // The size of the log after the small writes, as a base for the second number. It is not
    // flushed here; the flush in beforeCommit sends both lines together.
    std::printf("written %lld\n", QFileInfo(wal).size());
    // Set only after the small writes, which have to commit undisturbed. The hook does not return,
    // so the transaction stays open until the parent kills the process.
    store.beforeCommit = [wal] {
        std::printf("committing %lld\n", QFileInfo(wal).size());
        std::fflush(stdout);
        // pause returns after a handled signal, hence the loop around it.
        for (;;)
            ::pause();
    };
    // Four days of 20000 characters make 80000 separate day-and-character entries in one
    // transaction.
    QList<StatsBatch> big(4);
    for (int day = 0; day < big.size(); ++day) {
        big[day].run = plainRun(59);
        // Moves the batches to 2 to 5 April, so that they do not fall on one day and add up in the
        // same rows.
        big[day].run.start = big[day].run.start.addDays(day + 1);
        // Runs from 19968 up to 39967, well inside 16 bits, so the counter cannot wrap and loop
        // forever.
        for (char16_t c = 0x4e00; c < 0x4e00 + 20000; ++c)
            big[day].chars[c] = StatsCount{1, 1, 1, 1000};
    }
    store.Write(big);
    // Reached only if Write came back, that is, if it failed early or did not stop in the hook.
    return 3;
}

} // namespace

// The child under a read-only mount: what the store reads of the file, and
// what a write of one more run says, one line each.
int readReadOnly(const QString& file)
{
    StatsStore store(file);
    // The read comes first because it is what opens the file; only then does the question about
    // read-only have an answer.
    const qsizetype runs = store.Runs({}).size();
    std::printf("runs %d read-only %d\n", int(runs), int(store.IsReadOnly()));
    // Printed between the read and the write, so the parent can see that reading alone reports
    // nothing and that the message belongs to the write.
    std::printf("error %s\n", qPrintable(store.Error()));
    const bool written = writeRun(store, plainRun(50));
    std::printf("write %d %s\n", int(written), qPrintable(store.Error()));
    return 0;
}

// Qt Test runs the private slots in the order they stand here, and a slot ending in _data supplies
// the rows for the slot of the same name. The temporary folder lives as long as the object, so a
// file outlasts the slot that made it: a new test needs a new file name, or it starts with another
// test's runs.
class TestStatsStore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void freshFile()
    {
        // The folder fresh does not exist yet, so opening has to create it as well as the file.
        const QString file = path(u"fresh/统计.db"_s);
        {
            StatsStore store(file);
            QVERIFY(!QFileInfo::exists(file)); // nothing before the first use
            QVERIFY2(store.Open(), qPrintable(store.Error()));
            QVERIFY(!store.HasRuns());
            QVERIFY(store.Days({}).isEmpty());
            QVERIFY(store.Chars({}).isEmpty());
        }
        QCOMPARE(scalar(file, u"PRAGMA user_version"_s),
                 QString::number(StatsStore::SchemaVersion));
        // WAL mode is recorded in the file itself, which is why an unrelated connection reads it
        // back.
        QCOMPARE(scalar(file, u"PRAGMA journal_mode"_s), u"wal"_s);
    }

    void runRowsComeBack()
    {
        StatsStore store(path(u"rows.db"_s));
        QList<StatsBatch> batches = StatsFixture::Batches();
        batches[2].run.completed = true; // typed to the end, kept apart from stopped
        QVERIFY(store.Write(batches));
        // Write fills the new row ids into the caller's batches; the rewrite further down depends
        // on them.
        for (const StatsBatch& b : batches)
            QVERIFY(b.run.id > 0);
        const QList<StatsRun> runs = store.Runs({});
        // The fixture's batches are already in order of their start, so position i in the list
        // read back is batch i.
        QCOMPARE(runs.size(), batches.size());
        for (qsizetype i = 0; i < runs.size(); ++i)
            QCOMPARE(runs[i], batches[i].run);

        // A written run is updated in place, and its counts add up.
        batches[5].run.characters = 999;
        batches[5].run.finished = false;
        // Only 国 is given this time, so the day's other character must stay as it was.
        batches[5].chars = {{u'国', StatsCount{1, 1, 1, 100}}};
        QList<StatsBatch> again = {batches[5]};
        QVERIFY(store.Write(again));
        // The date means from this day on. One run comes back, not two, because the batch carried
        // its id and replaced its row.
        QCOMPARE(store.Runs(QDate(2016, 5, 1)), QList<StatsRun>{batches[5].run});
        const QList<StatsCharRow> today = store.Chars(QDate(2016, 5, 1));
        QCOMPARE(chars(today), u"一 国"_s);
        // Counts are added while the run's row is replaced: 4, 2, 4 and 12000 ms from the fixture
        // plus 1, 1, 1 and 100 ms.
        QCOMPARE(today[1].count, (StatsCount{5, 3, 5, 12100}));
    }

    // One transaction: a batch that cannot be written takes the others
    // with it, and the new rows lose their ids again.
    void writeIsAllOrNothing()
    {
        StatsStore store(path(u"atomic.db"_s));
        QVERIFY(writeRun(store, plainRun(1)));
        QList<StatsBatch> two(2);
        two[0].run = plainRun(2);
        two[1].run = plainRun(3);
        // An id other than 0 asks for an existing row to be changed, and there is none with this
        // number, so the second batch fails after the first was already inserted.
        two[1].run.id = 4711; // no such row
        QVERIFY(!store.Write(two));
        // The first row was rolled back. If its id stayed, a second attempt would try to change a
        // row that does not exist.
        QCOMPARE(two[0].run.id, 0);
        QVERIFY(store.Error().contains(u"无法写入"_s));
        QCOMPARE(store.Runs({}).size(), 1);
    }

    void aggregates_data()
    {
        // A null date stands for all time, otherwise it is the first day that counts. The other
        // columns hold the expected lists as text in the formats that aggregates builds.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("weeks");
        QTest::addColumn<QString>("slowest");
        QTest::addColumn<QString>("missed");
        QTest::addColumn<QString>("keys");

        // day: runs, characters, right, timed right, seconds -> speed, accuracy
        const QString lastWeek = u"04-26 2 123 117 114 60 114.0 95.12 | "
                                 u"04-28 1 300 285 285 180 95.0 95.00 | "
                                 u"05-01 1 150 147 147 60 147.0 98.00"_s;
        // A week is named by its Monday and computed from sums, not from the averages of its days.
        // For 04-25: 114 + 285 + 147 = 546 timed right characters in 300 seconds give 109.2, and
        // 549 right of 573 give 95.81.
        QTest::newRow("all") << QDate()
                             << u"03-15 1 100 90 90 120 45.0 90.00 | "
                                u"04-10 1 200 180 180 120 90.0 90.00 | "_s +
                                    lastWeek
                             << u"03-14 45.0 90.00 | 04-04 90.0 90.00 | 04-25 109.2 95.81"_s
                             << u"人 国 中 5 的 s x a 空格"_s << u"人 s 中 x 国 a 5"_s
                             << u"0:空格 20/0 0:a 40/2 0:s 40/6 1:5 3/1"_s;
        // 2 April to 1 May inclusive. The run of 03-15 falls out, and x goes with it from both
        // character lists, while the key counts stay because they come from the last week.
        QTest::newRow("30 days") << QDate(2016, 4, 2)
                                 << u"04-10 1 200 180 180 120 90.0 90.00 | "_s + lastWeek
                                 << u"04-04 90.0 90.00 | 04-25 109.2 95.81"_s
                                 << u"人 国 中 5 的 s a 空格"_s << u"人 s 中 国 a 5"_s
                                 << u"0:空格 20/0 0:a 40/2 0:s 40/6 1:5 3/1"_s;
        // 人 was timed only twice this week: too few to call it slow.
        QTest::newRow("7 days") << QDate(2016, 4, 25) << lastWeek << u"04-25 109.2 95.81"_s
                                << u"国 中 5 的 s a 空格"_s << u"s 人 国 a 5 中"_s
                                << u"0:空格 20/0 0:a 40/2 0:s 40/6 1:5 3/1"_s;
        // Starts the day after the fixture's last run, so each of the lists has to be empty.
        QTest::newRow("nothing yet")
            << QDate(2016, 5, 2) << QString() << QString() << QString() << QString() << QString();
    }
    void aggregates()
    {
        QFETCH(QDate, from);
        QFETCH(QString, days);
        QFETCH(QString, weeks);
        QFETCH(QString, slowest);
        QFETCH(QString, missed);
        QFETCH(QString, keys);

        StatsStore store(path(u"fixture.db"_s));
        // The data rows share this file: the first one fills it and the later ones find it filled.
        // Writing the fixture again would double the counts.
        if (!store.HasRuns()) QVERIFY(StatsFixture::Write(store));

        QStringList dayTexts;
        const QList<StatsPeriod> perDay = store.Days(from);
        for (const StatsPeriod& d : perDay)
            dayTexts << u"%1 %2 %3 %4 %5 %6 %7 %8"_s.arg(d.first.toString(u"MM-dd"_s))
                            .arg(d.runs)
                            .arg(d.characters)
                            .arg(d.right)
                            .arg(d.timedRight)
                            .arg(d.seconds)
                            .arg(d.Speed(), 0, 'f', 1)
                            .arg(d.Accuracy(), 0, 'f', 2);
        QCOMPARE(dayTexts.join(u" | "_s), days);

        QStringList weekTexts;
        // Weeks are put together from the day list already read, without asking the store again.
        for (const StatsPeriod& w : StatsByWeek(perDay))
            weekTexts << u"%1 %2 %3"_s.arg(w.first.toString(u"MM-dd"_s))
                             .arg(w.Speed(), 0, 'f', 1)
                             .arg(w.Accuracy(), 0, 'f', 2);
        QCOMPARE(weekTexts.join(u" | "_s), weeks);

        const QList<StatsCharRow> all = store.Chars(from);
        // A limit of 20 is more than the fixture has characters, so the whole ranking is compared;
        // the limit of 2 further down must give its first two entries.
        QCOMPARE(chars(StatsSlowest(all, 20)), slowest);
        QCOMPARE(chars(StatsMostMissed(all, 20)), missed);
        QCOMPARE(chars(StatsSlowest(all, 2)), slowest.section(u' ', 0, 1));

        QStringList keyTexts;
        for (const StatsKeyRow& k : store.Keys(from))
            keyTexts << u"%1:%2 %3/%4"_s.arg(k.kind)
                            .arg(StatsCharText(k.key))
                            .arg(k.count.typed)
                            .arg(k.count.missed);
        // An entry reads kind:key typed/missed, so 0:a 40/2 is key a of kind 0, typed 40 times and
        // missed twice.
        QCOMPARE(keyTexts.join(u' '), keys);
    }

    // At most `shown` day labels, evenly spread from the first; the year
    // only when the days span years.
    void dayLabels()
    {
        // Makes count dates that lie step days apart, for practice that skips days.
        const auto days = [](QDate first, int count, int step = 1) {
            QList<QDate> list;
            for (int i = 0; i < count; ++i)
                list << first.addDays(qint64(i) * step);
            return list;
        };
        // The label list is as long as the day list, and a day without a label has an empty text;
        // this keeps only the filled ones.
        const auto visible = [](const QStringList& labels) {
            QStringList shown;
            for (const QString& label : labels)
                if (!label.isEmpty()) shown << label;
            return shown;
        };
        // Seven days fit within the limit of eight, so none is left blank.
        const QStringList week = StatsDayLabels(days(QDate(2026, 4, 25), 7), 8);
        QCOMPARE(week, (QStringList{u"04-25"_s, u"04-26"_s, u"04-27"_s, u"04-28"_s, u"04-29"_s,
                                    u"04-30"_s, u"05-01"_s}));
        const QStringList month = StatsDayLabels(days(QDate(2026, 4, 2), 30), 8);
        QCOMPARE(month.size(), 30);
        // 30 days for 8 labels need a step of 4, since 3 would give ten labels. Positions 0, 4 and
        // so on to 28 are filled, and 28 days after 04-02 is 04-30.
        QCOMPARE(visible(month), (QStringList{u"04-02"_s, u"04-06"_s, u"04-10"_s, u"04-14"_s,
                                              u"04-18"_s, u"04-22"_s, u"04-26"_s, u"04-30"_s}));

        // Days practised over two years: a year's 400 days by ten.
        const QStringList years = StatsDayLabels(days(QDate(2025, 12, 1), 400, 3), 8);
        // 400 entries three days apart reach over several years, so the label carries its year,
        // and the limit of eight still holds.
        QCOMPARE(visible(years).size(), 8);
        QCOMPARE(visible(years).first(), u"2025-12-01"_s);
        QCOMPARE(years.size(), 400);
        QVERIFY(StatsDayLabels({}, 8).isEmpty());
    }

    void keysOfCharacters_data()
    {
        // Kind 0 is the main keyboard, 1 the keypad and 2 the radical chart. An empty key means
        // that the character has none there.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ch");
        QTest::addColumn<QString>("key");
        QTest::newRow("letter") << 0 << u"a"_s << u"a"_s;
        QTest::newRow("capital") << 0 << u"A"_s << u"a"_s;
        // Shifted characters count for the key that bears them on a US layout.
        QTest::newRow("shifted digit") << 0 << u"!"_s << u"1"_s;
        QTest::newRow("shifted sign") << 0 << u":"_s << u";"_s;
        QTest::newRow("enter") << 0 << u"\r"_s << u"\r"_s;
        QTest::newRow("keypad digit") << 1 << u"7"_s << u"7"_s;
        QTest::newRow("not on the keypad") << 1 << u"a"_s << QString();
        QTest::newRow("Chinese") << 0 << u"中"_s << QString();
        QTest::newRow("radical chart") << 2 << u"a"_s << QString();
    }
    void keysOfCharacters()
    {
        QFETCH(int, kind);
        QFETCH(QString, ch);
        QFETCH(QString, key);
        // A result of 0 means no key and is turned into an empty string, because a string holding
        // a zero character would not equal the empty one in the table.
        const char16_t found = StatsKeyOf(kind, ch[0].unicode());
        QCOMPARE(found ? QString(QChar(found)) : QString(), key);
    }

    void csvExport()
    {
        QList<StatsRun> runs = {StatsFixture::Run(QDate(2016, 4, 26), 20, 0, 0, 120, 6, 60),
                                StatsFixture::Run(QDate(2016, 5, 1), 8, 5, 8, 150, 3, 61)};
        // Holds a quote and a comma, so the field has to be wrapped in quotes and the quote inside
        // it doubled.
        runs[1].lesson = u"Data\\中文测试\\\"春\",夏.txt"_s;
        runs[1].codeType = CodeType::Pinyin;
        // 1250 ms must appear as 1.3 seconds. The end time in the expected text is still 91
        // seconds after the start, 61 typed and 30 paused, because only the pause field is changed
        // here.
        runs[1].pausedMs = 1250;
        runs[1].finished = false;
        // Done means the text was typed to its end; a run stopped before
        // it is not.
        runs[0].completed = true;
        // The third run equals the first except for completed, so the different last column can
        // come only from that field.
        runs.append(runs[0]);
        runs[2].completed = false;
        // The text begins with the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding, and rows end in CR LF. In the second row 147 right characters in 61
        // seconds make 144.59 a minute, given as 144.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "开始时间,结束时间,课程,类别,视图模式,编码类型,字符数,错误数,退格数,"
            "用时(秒),速度(字符/分),正确率(%),暂停(秒),完成\r\n"
            "2016-04-26 20:00:00,2016-04-26 "
            "20:01:30,Data\\英文打字\\基本键位.txt,英文打字·基本键位,"
            "单行,五笔86版,120,6,3,60,114,95.00,30.0,是\r\n"
            "2016-05-01 08:05:00,2016-05-01 08:06:31,\"Data\\中文测试\\\"\"春\"\",夏.txt\","
            "中文测试,覆盖式,全拼,150,3,1,61,144,98.00,1.3,否\r\n"
            "2016-04-26 20:00:00,2016-04-26 "
            "20:01:30,Data\\英文打字\\基本键位.txt,英文打字·基本键位,"
            "单行,五笔86版,120,6,3,60,114,95.00,30.0,否\r\n";
        QCOMPARE(StatsRunsCsv(runs), expected);
    }

    // Files it cannot take as its own are reported and left byte for byte.
    // A file of the first version (no input-method keys) opens, keeps its
    // runs and counts, and takes the keys from then on.
    void firstVersionUpgrades()
    {
        const QString file = path(u"v1.db"_s);
        {
            // The old tables are made with fixed SQL and not by the store, so later changes to the
            // store's schema leave this starting point alone.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"v1"_s);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // As the first version made it.
            for (const char* sql : {
                     "CREATE TABLE runs (id INTEGER PRIMARY KEY, start_ms INTEGER NOT NULL, "
                     "end_ms INTEGER NOT NULL, day TEXT NOT NULL, lesson TEXT NOT NULL, "
                     "category INTEGER NOT NULL, view_mode INTEGER NOT NULL, code_type INTEGER "
                     "NOT NULL, characters INTEGER NOT NULL, errors INTEGER NOT NULL, backspaces "
                     "INTEGER NOT NULL, seconds INTEGER NOT NULL, speed INTEGER NOT NULL, "
                     "accuracy REAL NOT NULL, paused_ms INTEGER NOT NULL, finished INTEGER NOT "
                     "NULL)",
                     "CREATE INDEX runs_by_day ON runs(day)",
                     "CREATE TABLE chars (day TEXT NOT NULL, ch INTEGER NOT NULL, typed INTEGER "
                     "NOT NULL, missed INTEGER NOT NULL, timed INTEGER NOT NULL, total_ms INTEGER "
                     "NOT NULL, PRIMARY KEY (day, ch)) WITHOUT ROWID",
                     "CREATE TABLE keys (day TEXT NOT NULL, kind INTEGER NOT NULL, key INTEGER "
                     "NOT NULL, typed INTEGER NOT NULL, missed INTEGER NOT NULL, timed INTEGER "
                     "NOT NULL, total_ms INTEGER NOT NULL, PRIMARY KEY (day, kind, key)) WITHOUT "
                     "ROWID",
                     "INSERT INTO runs VALUES (5, 1459501200000, 1459501260000, '2016-04-01', "
                     "'Data\\中文测试\\春.txt', 8, 3, 0, 40, 2, 1, 60, 38, 95.0, 0, 1)",
                     "INSERT INTO chars VALUES ('2016-04-01', 22269, 10, 2, 9, 9000)",
                     "PRAGMA user_version = 1",
                 })
                QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
            q.finish();
            db.close();
            // Here the handle is still in scope when the connection is removed, so it is emptied
            // first; otherwise removeDatabase would find it in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"v1"_s);
        }
        {
            StatsStore store(file);
            // Opening is what upgrades the file; the reads after it already use the present
            // schema.
            QVERIFY2(store.Open(), qPrintable(store.Error()));
            const QList<StatsRun> runs = store.Runs({});
            QCOMPARE(runs.size(), 1);
            // The id must survive the upgrade, since a caller uses it to change the row later.
            QCOMPARE(runs[0].id, 5);
            QCOMPARE(runs[0].lesson, u"Data\\中文测试\\春.txt"_s);
            QCOMPARE(store.Chars({}).size(), 1);
            QCOMPARE(store.Chars({})[0].count, (StatsCount{10, 2, 9, 9000}));

            QList<StatsBatch> more(1);
            // Falls on 2016-04-01 like the old row, so the old and new counts meet in the same day
            // and character.
            more[0].run = plainRun(5);
            StatsCount& guo = more[0].chars[u'国'];
            guo = StatsCount{3, 0, 3, 900};
            guo.coded = 3;
            guo.codeKeys = 8;
            guo.longWay = 1;
            QVERIFY(store.Write(more));
            // The old row, 22269 being the code of 国, plus the new counts: 10 + 3, 2 + 0, 9 + 3
            // and 9000 + 900. The input-method counts come from the new write alone.
            StatsCount both{13, 2, 12, 9900};
            both.coded = 3;
            both.codeKeys = 8;
            both.longWay = 1;
            QCOMPARE(store.Chars({})[0].ch, u'国');
            QCOMPARE(store.Chars({})[0].count, both);
            const QList<StatsPeriod> days = store.Days({});
            QCOMPARE(days.size(), 1);
            QCOMPARE(days[0].coded, 3);
            // Divided by the 3 characters that have key counts, not by the 13 typed, so old rows
            // without such counts do not pull the average down.
            QCOMPARE(days[0].KeysPerChar(), 8.0 / 3);
        }
        QCOMPARE(scalar(file, u"PRAGMA user_version"_s),
                 QString::number(StatsStore::SchemaVersion));
    }

    // The totals the file keeps are what its rows add up to, after every
    // kind of write and after an older file's upgrade.
    void totalsAreTheRows_data()
    {
        // The test takes these words apart by their beginning and end as well as whole, so a new
        // row's wording decides which steps it goes through.
        QTest::addColumn<QString>("history");
        QTest::newRow("runs of several days") << u"fixture"_s;
        QTest::newRow("a run rewritten at each page") << u"rewritten"_s;
        QTest::newRow("runs merged from the journal") << u"journal"_s;
        QTest::newRow("runs merged from an earlier version's journal") << u"older journal"_s;
        QTest::newRow("an older file upgraded") << u"older"_s;
        QTest::newRow("an older file upgraded, then written") << u"older, written"_s;
    }
    void totalsAreTheRows()
    {
        QFETCH(QString, history);
        // The row's name is part of the file name, which gives each history a file of its own.
        const QString file =
            path(u"totals-%1.db"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
        {
            StatsStore store(file);
            QVERIFY(StatsFixture::Write(store));
            if (history == u"rewritten") {
                // A page turned, then the run stopped: its row changes twice.
                QList<StatsBatch> run(1);
                run[0].run = plainRun(30);
                run[0].chars[u'国'] = StatsCount{3, 1, 2, 800, 2, 6, 1};
                QVERIFY(store.Write(run));
                // The same batch is written again with its id set: the row changes to these
                // values, while the character counts below are added to those of the first write.
                run[0].run.characters = 40;
                run[0].run.errors = 4;
                // Without seconds the run's 36 right characters must leave the day's timed sum but
                // stay in the sum of right ones.
                run[0].run.seconds = 0;
                run[0].chars[u'国'] = StatsCount{2, 0, 2, 500, 2, 4, 0};
                run[0].keys[StatsKeyId(0, u'a')] = StatsCount{5, 1, 4, 1000};
                QVERIFY(store.Write(run));
                // Moves the run from 2016-04-01 to 2016-03-12, so it has to leave one day's totals
                // and enter another's.
                run[0].run.start = run[0].run.start.addDays(-20);
                QVERIFY(store.Write(run));
            }
            if (history.endsWith(u"journal"_s)) {
                QList<StatsBatch> kept = StatsFixture::Batches();
                // Without ids the journal's runs are merged as new ones instead of changing rows
                // the fixture already wrote.
                for (StatsBatch& b : kept)
                    b.run.id = 0;
                kept[1].run = plainRun(40);
                QVERIFY(store.WriteJournal(kept));
            }
        }
        // The journal lies next to the file: cutting off .db turns a name like x.db into x-未保存.db.
        const QString journal = file.chopped(3) + u"-未保存.db"_s;
        // This case must be asked first, because its text also begins with older and would
        // otherwise send the main file back a version instead of the journal.
        if (history == u"older journal")
            QVERIFY(toVersionWithoutTotals(journal));
        else if (history.startsWith(u"older"_s))
            QVERIFY(toVersionWithoutTotals(file));
        {
            StatsStore store(file);
            // This one call does both jobs, the upgrade of an older file and the merging of a
            // journal.
            QVERIFY2(store.Open(), qPrintable(store.Error()));
            QVERIFY(store.HasTotals());
            if (history == u"older, written") QVERIFY(writeRun(store, plainRun(45), u'一'));
        }
        // Merged runs must not be left in the journal, or the next opening would add them a second
        // time.
        QVERIFY(!QFileInfo::exists(journal));
        const QString rows = totalsFromRows(file);
        // Makes sure there is something to compare: an unreadable file would give an empty text.
        QVERIFY(rows.count(u'\n') > 10);
        // Opened only now, after totalsFromRows has let go of the file.
        StatsStore store(file);
        QCOMPARE(totalsRead(store), rows);
        QCOMPARE(store.RunCount({}), store.Runs({}).size());
        // A range is read from the rows: the same where it covers them all.
        const QDate before(2000, 1, 1);
        QCOMPARE(chars(store.Chars(before)), chars(store.Chars({})));
        QCOMPARE(store.RunCount(before), store.RunCount({}));
    }

    // A checkpoint stays until a write reaches its day.
    void checkpointGoesWithAnEarlierWrite()
    {
        StatsStore store(path(u"checkpoint.db"_s));
        QVERIFY(StatsFixture::Write(store));
        const QDate day = plainRun(0).start.date();
        QVERIFY(store.SaveCheckpoint(u"review"_s, StatsCheckpoint{day, "state"}));
        // A run on the day after the checkpoint does not touch what it covers, so it stays.
        QVERIFY(writeRun(store, StatsFixture::Run(day.addDays(1), 9, 0, 8, 10, 1, 30)));
        const std::optional<StatsCheckpoint> kept = store.Checkpoint(u"review"_s);
        // Ends the test when nothing is stored, before the value is read through the arrow.
        QVERIFY(kept);
        QCOMPARE(kept->through, day);
        QCOMPARE(kept->state, "state");
        QVERIFY(!store.Checkpoint(u"other"_s));
        // The checkpoint covers its own day in full, so even a run at 23:00 on that day discards
        // it.
        QVERIFY(writeRun(store, StatsFixture::Run(day, 23, 0, 8, 10, 1, 30)));
        QVERIFY(!store.Checkpoint(u"review"_s));
    }

    // A piece-by-piece read gives the runs of one read, in their order.
    void runsInPieces()
    {
        StatsStore store(path(u"pieces.db"_s));
        QVERIFY(StatsFixture::Write(store));
        // Two runs at the same moment: their ids keep them apart.
        QVERIFY(writeRun(store, plainRun(7)));
        QVERIFY(writeRun(store, plainRun(7)));
        for (const QDate from : {QDate(), QDate(2016, 4, 1)}) {
            QList<StatsRun> pieces;
            // The next piece starts after the last run already held. The loop body has just
            // appended a piece that was not empty, so last() is there to point at.
            for (QList<StatsRun> piece = store.Runs(from, 2, nullptr); !piece.isEmpty();
                 piece = store.Runs(from, 2, &pieces.last()))
                pieces += piece;
            // With all eight runs in pieces of two, the first piece holds 03-15 and one of the
            // twins, the second starts with the other twin. Continuing by start time alone would
            // lose or repeat a twin at that cut.
            QCOMPARE(pieces, store.Runs(from));
            QCOMPARE(store.RunCount(from), pieces.size());
        }
    }

    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The second column is a part of the message the store has to give, so the learner is told
        // a newer version apart from a damaged file and from a folder.
        QTest::newRow("newer program") << u"newer.db"_s << u"更新版本"_s;
        QTest::newRow("newer, empty") << u"newer-empty.db"_s << u"更新版本"_s;
        QTest::newRow("not a database") << u"text.db"_s << u"已损坏"_s;
        QTest::newRow("foreign tables") << u"foreign.db"_s << u"已损坏"_s;
        QTest::newRow("a folder") << u"folder.db"_s << u"不是一个文件"_s;
    }
    void refusesWhatItCannotRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString file = path(name);
        if (name == u"text.db") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 1900 bytes without an SQLite header. An empty file would not do, as SQLite takes it
            // for a new database.
            f.write(QByteArray("这不是数据库\n").repeated(100));
        } else if (name == u"folder.db") {
            QVERIFY(QDir().mkpath(file));
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"make"_s);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // A table with a familiar name but other columns; the case newer-empty has no table,
            // so there only the version number can give it away.
            if (name != u"newer-empty.db") QVERIFY(q.exec(u"CREATE TABLE runs (x)"_s));
            // Has to be higher than StatsStore::SchemaVersion for these cases to mean a newer
            // program.
            if (name.startsWith(u"newer")) QVERIFY(q.exec(u"PRAGMA user_version = 7"_s));
            q.finish();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"make"_s);
        }
        const QByteArray before = bytesOf(file);
        StatsStore store(file);
        QVERIFY(!store.Open());
        QVERIFY2(store.Error().contains(message), qPrintable(store.Error()));
        QList<StatsBatch> batches = StatsFixture::Batches();
        // Writing and reading after the failed opening must fail too, and not start a new database
        // in the file's place.
        QVERIFY(!store.Write(batches));
        QVERIFY(store.Runs({}).isEmpty());
        QCOMPARE(bytesOf(file), before);
        // Changes could also wait in the log while the main file stays the same, so the log has to
        // be missing or empty.
        QVERIFY(!QFileInfo::exists(file + u"-wal"_s) || QFileInfo(file + u"-wal"_s).size() == 0);
    }

    // A table damaged after the file was opened: each read of it says so
    // and hands back what could be read; the reads of the other tables go
    // on and say nothing. All time is read from the totals, a range from
    // the rows.
    void damagedTableIsReported_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("runs") << u"runs"_s;
        QTest::newRow("chars") << u"chars"_s;
        QTest::newRow("days") << u"days"_s;
        QTest::newRow("char_totals") << u"char_totals"_s;
    }
    void damagedTableIsReported()
    {
        QFETCH(QString, table);
        const QString file = path(u"damaged-%1.db"_s.arg(table));
        {
            StatsStore writer(file);
            QVERIFY(StatsFixture::Write(writer));
        }
        // The writer has closed by now, and the last connection to close moves the log into the
        // main file, so the page is found there.
        const StatsFixture::TablePage page = StatsFixture::PageOf(file, table);
        // The page at offset 0 holds the file header; damaging it would spoil the whole file
        // instead of one table.
        QVERIFY(page.offset > 0);

        StatsStore store(file);
        // Opened before the damage, so that a read meets it and not the opening.
        QVERIFY2(store.Open(), qPrintable(store.Error()));
        QVERIFY(StatsFixture::Damage(file, page));
        const auto failed = [&store] {
            return store.Error().contains(u"已损坏"_s) && store.Damaged();
        };
        const auto fine = [&store] { return store.Error().isEmpty() && !store.Damaged(); };
        const QDate before(2000, 1, 1);

        const QList<StatsPeriod> days = store.Days({});
        if (table == u"days") {
            QVERIFY2(failed(), qPrintable(store.Error()));
            QVERIFY(store.Error().contains(QDir::toNativeSeparators(file)));
            QVERIFY(days.isEmpty());
        } else {
            QVERIFY2(fine(), qPrintable(store.Error()));
            // The fixture's five days, the last being 05-01 with its single run.
            QCOMPARE(days.size(), 5);
            QCOMPARE(days[4].runs, 1);
            QCOMPARE(days[4].characters, 150);
        }
        const QList<StatsCharRow> chars = store.Chars({});
        // From here on the expectation is computed from the table's name: a read comes back empty
        // exactly when the table it uses is the damaged one.
        QCOMPARE(chars.isEmpty(), table == u"char_totals");
        QCOMPARE(failed(), table == u"char_totals");
        const QList<StatsCharRow> ranged = store.Chars(before);
        QCOMPARE(ranged.isEmpty(), table == u"chars");
        QCOMPARE(failed(), table == u"chars");
        // The list by day has no kept total to draw on, so it reads the chars rows even for all
        // time.
        QCOMPARE(store.CharDays({}).isEmpty(), table == u"chars");
        QCOMPARE(failed(), table == u"chars");
        QCOMPARE(store.Runs({}).size(), table == u"runs" ? 0 : 6);
        QCOMPARE(failed(), table == u"runs");
        QCOMPARE(store.Keys({}).size(), 4);
        // Error and damage describe the latest read. The keys are intact in all four cases, so
        // this read must clear what an earlier one reported.
        QVERIFY(fine());
        QVERIFY(store.IsOpen());
    }

    // A damaged file is kept aside under a name of its own, byte for byte,
    // and a new one starts; a run whose row went with it is written anew.
    void damagedFileIsSetAside()
    {
        const QString file = path(u"aside/统计.db"_s);
        // Declared outside the block so that the ids from this first write are still there for the
        // last part of the test.
        QList<StatsBatch> batches = StatsFixture::Batches();
        {
            StatsStore writer(file);
            QVERIFY(writer.Write(batches));
        }
        const StatsFixture::TablePage page = StatsFixture::PageOf(file, u"char_totals"_s);
        StatsStore store(file);
        QVERIFY(store.Open());
        QVERIFY(StatsFixture::Damage(file, page));
        QVERIFY(store.Chars({}).isEmpty());
        QVERIFY(store.Damaged());

        // A fixed moment, because the name is built from it: 08:30:05 on 1 May 2016 becomes
        // 20160501-083005.
        const QDateTime now(QDate(2016, 5, 1), QTime(8, 30, 5));
        const QString aside = store.AsidePath(now);
        QCOMPARE(aside, path(u"aside/统计-已损坏-20160501-083005.db"_s));
        // A name that is taken is not taken again.
        QFile squatter(aside);
        QVERIFY(squatter.open(QIODevice::WriteOnly));
        squatter.close();
        const QString second = store.AsidePath(now);
        QCOMPARE(second, path(u"aside/统计-已损坏-20160501-083005-2.db"_s));
        // Refused because the name is taken. Neither file may change: the damaged one keeps its
        // content and the other stays empty.
        QVERIFY(!store.SetAside(aside));
        QVERIFY2(store.Error().contains(u"保持原样"_s), qPrintable(store.Error()));
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(QFileInfo(aside).size(), 0);

        QVERIFY(!store.IsOpen());
        // Read only now that the store has closed, since closing can still move the log into the
        // file and change its bytes.
        const QByteArray before = bytesOf(file);
        QVERIFY2(store.SetAside(second), qPrintable(store.Error()));
        QVERIFY(!QFileInfo::exists(file));
        // The log has to go along, or it would lie beside the new file that takes this name.
        QVERIFY(!QFileInfo::exists(file + u"-wal"_s));
        QCOMPARE(bytesOf(second), before);
        QVERIFY(store.Error().isEmpty());

        // The next use starts a new file.
        QVERIFY(!store.HasRuns());
        QVERIFY(store.Error().isEmpty());
        QList<StatsBatch> last = {batches[5]};
        // The id belongs to a row in the file that was set aside. In the new file it must lead to
        // an insert and not to the failure that an unknown id causes in writeIsAllOrNothing.
        QVERIFY(last[0].run.id > 0);
        QVERIFY2(store.Write(last), qPrintable(store.Error()));
        QCOMPARE(store.Runs({}).size(), 1);
        QCOMPARE(store.Chars({}).size(), 2);
        // Closed by hand, because the checks below read both files while the store object still
        // exists.
        store.Close();
        QCOMPARE(bytesOf(second), before);
        QCOMPARE(scalar(file, u"SELECT COUNT(*) FROM runs"_s), u"1"_s);
    }

    // Two stores on one file in one process: the second is told, and gets
    // the file once the first lets go.
    void secondConnectionIsLockedOut()
    {
        const QString file = path(u"shared.db"_s);
        StatsStore first(file);
        QVERIFY(writeRun(first, plainRun(1)));
        StatsStore second(file);
        // The lock is taken by the first store's use and held afterwards, not only during its
        // write.
        QVERIFY(!writeRun(second, plainRun(2)));
        QVERIFY2(second.Error().contains(u"正被另一个程序使用"_s), qPrintable(second.Error()));
        QVERIFY(second.Runs({}).isEmpty());
        QVERIFY(writeRun(first, plainRun(3)));
        first.Close();
        // The refused store needs no new object; its next call tries the file again.
        QVERIFY(writeRun(second, plainRun(4)));
        // Runs 1, 3 and 4. The refused run 2 was not kept for later.
        QCOMPARE(second.Runs({}).size(), 3);
    }

    void otherProcessIsLockedOut()
    {
        const QString file = path(u"process.db"_s);
        QProcess child;
        // Starts this same program, which main turns into holdFile. A process of its own meets the
        // operating system's file lock, which connections inside one process do not test.
        child.start(QCoreApplication::applicationFilePath(), {u"--hold"_s, file});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Output can arrive in parts, so it is collected. A child that has ended also stops the
        // wait, and the state check after it tells the two apart.
        const auto saw = [&](const char* what) {
            said += child.readAllStandardOutput();
            return said.contains(what) || child.state() == QProcess::NotRunning;
        };
        QTRY_VERIFY_WITH_TIMEOUT(saw("holding"), 20000);
        QCOMPARE(child.state(), QProcess::Running);

        StatsStore store(file);
        QVERIFY(!writeRun(store, plainRun(1)));
        QVERIFY2(store.Error().contains(u"正被另一个程序使用"_s), qPrintable(store.Error()));

        // Ends the child's read loop, so it closes the store in the regular way and returns 0.
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(writeRun(store, plainRun(2)));
        const QList<StatsRun> runs = store.Runs({});
        QCOMPARE(runs.size(), 2);
        // Minute 2 comes before minute 50 although it was written later: the order is by start.
        // The run of minute 1 was refused and is not there.
        QCOMPARE(runs[0].start, plainRun(2).start);
        QCOMPARE(runs[1].start, plainRun(50).start);
    }

    void killedWriterKeepsEarlierRuns()
    {
        const QString file = path(u"killed.db"_s);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {u"--die"_s, file, u"5"_s});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        const auto saw = [&](const char* what) {
            said += child.readAllStandardOutput();
            return said.contains(what) || child.state() == QProcess::NotRunning;
        };
        QTRY_VERIFY_WITH_TIMEOUT(saw("committing"), 20000);
        QCOMPARE(child.state(), QProcess::Running);
        // One line for the log size after the small writes and one for its size just before the
        // commit.
        const QList<QByteArray> lines = said.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const qint64 before = lines[0].split(' ').last().toLongLong();
        const qint64 during = lines[1].split(' ').last().toLongLong();
        // Shows that pages of the open transaction had already reached the log; without that the
        // kill would prove nothing about recovery.
        QVERIFY2(during > before, said.constData());
        child.kill(); // SIGKILL: no chance to roll back or close
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        {
            StatsStore store(file);
            // SQLite ignores log entries that have no commit after them, so opening finds the
            // state after the fifth run.
            QVERIFY2(store.Open(), qPrintable(store.Error()));
            const QList<StatsRun> runs = store.Runs({});
            QCOMPARE(runs.size(), 5);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(runs[i].start, plainRun(i).start);
            // Of the 20000 characters in the interrupted write, none may appear, and 中 has one
            // count from each of the five runs.
            QCOMPARE(chars(store.Chars({})), u"中"_s);
            QCOMPARE(store.Chars({})[0].count.typed, 5);
            QVERIFY(writeRun(store, plainRun(6)));
        }
        QCOMPARE(scalar(file, u"PRAGMA integrity_check"_s), u"ok"_s);
        // The five runs from before the kill and the one written after it.
        QCOMPARE(scalar(file, u"SELECT COUNT(*) FROM runs"_s), u"6"_s);
    }

    // A file on a read-only disk still shows the learner's past; writing
    // says why it cannot, in Chinese, never the driver's "disk I/O error".
    // Root writes through a file's permissions, so this takes a read-only
    // bind mount, in a mount namespace of the test's own.
    void readOnlyFileIsShown()
    {
        const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
        if (unshare.isEmpty()) QSKIP("no unshare(1) to make a mount namespace with");
        const QString folder = path(u"ro"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + u"/统计.db"_s;
        {
            // Written and closed before the mount, while the folder can still be changed.
            StatsStore store(file);
            QVERIFY(StatsFixture::Write(store));
        }
        QProcess child;
        // Mapping to root lets an ordinary user mount inside the new namespace. In the script $0
        // is this program, $1 the folder and $2 the file. The folder is bound onto itself and then
        // remounted read-only; if either step fails, the script ends with nothing on its output.
        // The mount ends with the child's namespace, so the temporary folder can be removed as
        // usual.
        child.start(unshare,
                    {u"--mount"_s, u"--map-root-user"_s, u"sh"_s, u"-c"_s,
                     u"mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" "
                     u"|| exit 77; exec \"$0\" --read-only \"$2\""_s,
                     QCoreApplication::applicationFilePath(), folder, file});
        QVERIFY(child.waitForFinished(20000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // readReadOnly prints in any case, so no output means that the mount or the namespace was
        // not allowed, and the test is skipped rather than failed.
        if (out.isEmpty())
            QSKIP(qPrintable(u"this system makes no read-only bind mount here: "_s +
                             QString::fromLocal8Bit(child.readAllStandardError())));
        QCOMPARE(out, u"runs %1 read-only 1\nerror \nwrite 0 学习统计文件“%2”是只读的，"
                      u"新的练习记录无法写入。\n"_s.arg(StatsFixture::Batches().size())
                          .arg(file));
    }

    // The statistics live in the learner's folder: they go with the learner
    // and move with the folder.
    void belongToTheLearnersFolder()
    {
        // Applies to the whole process and puts the learners' folders inside the temporary one, so
        // that the deletion at the end concerns only what this test made.
        SetProgramFolder(path(u"program/"_s));
        QVERIFY(QDir().mkpath(Users::DataFolder(u"小明"_s)));
        QFile settings(Users::SettingsPath(u"小明"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.close();
        QCOMPARE(StatsStore::PathFor(u"小明"_s), Users::DataFolder(u"小明"_s) + u"统计.db"_s);
        {
            StatsStore store(StatsStore::PathFor(u"小明"_s));
            QVERIFY(StatsFixture::Write(store));
        }
        // The store has closed before the rename, so its content lies in the folder and no open
        // connection keeps the old path.
        QVERIFY(QDir(Users::UsersFolder()).rename(u"小明"_s, u"小红"_s));
        {
            StatsStore moved(StatsStore::PathFor(u"小红"_s));
            QCOMPARE(moved.Runs({}).size(), StatsFixture::Batches().size());
        }
        QCOMPARE(Users::Delete(u"小红"_s), 0);
        // Deleting the learner must take the statistics and their log along, or a new learner of
        // that name would start with them.
        QVERIFY(!QFileInfo::exists(StatsStore::PathFor(u"小红"_s)));
        QVERIFY(!QFileInfo::exists(StatsStore::PathFor(u"小红"_s) + u"-wal"_s));
    }
};

// A child mode is taken only with the exact number of arguments; anything else goes on to Qt Test,
// so its own options keep working. The child modes come before the test object, so a child makes
// no temporary folder and runs no tests, and its return value becomes the exit code the parent
// checks.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--hold") return holdFile(args[2]);
    if (args.size() == 3 && args[1] == u"--read-only") return readReadOnly(args[2]);
    if (args.size() == 4 && args[1] == u"--die") return dieWhileWriting(args[2], args[3].toInt());
    TestStatsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statsstore.moc"
