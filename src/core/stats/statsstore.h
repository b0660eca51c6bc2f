#pragma once

#include "stats/statsfigures.h"
#include "stats/statstargets.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// The learning statistics of one learner: an SQLite file in the learner's own
// folder. It opens on first use, never at start-up. Every write is one
// transaction in WAL mode, so a program that dies loses at most the write
// under way and never the earlier ones. While open, the connection holds the
// file's lock: a second program that tries to use the same file is told the
// file is locked; nothing of it is ever overwritten or recreated.
class QSqlQuery;

// What a reader worked out from the character rows up to and including a
// day, kept in the file to go on from there next time.
struct StatsCheckpoint
{
    QDate through;
    QByteArray state;
};

class StatsStore final
{
public:
    static constexpr int SchemaVersion = 3;
    // The version from which the file keeps each day's and each
    // character's totals as it grows.
    static constexpr int TotalsVersion = 3;

    // Users/<name>/统计.db
    static QString PathFor(const QString& userName);

    explicit StatsStore(const QString& path);
    ~StatsStore();
    StatsStore(const StatsStore&) = delete;
    StatsStore& operator=(const StatsStore&) = delete;

    QString Path() const { return path; }

    // Opens (creating or upgrading the file as needed) unless it is open;
    // false with Error() when the file is locked, damaged or from a newer
    // program. A failed open is tried again on the next use.
    bool Open();
    bool IsOpen() const { return open; }
    // Open on a file this program may not write: the runs in it can be
    // read, and every write fails.
    bool IsReadOnly() const { return open && readOnly; }
    void Close();
    // Why the last open, write or read failed; a read that succeeds clears it.
    QString Error() const { return error; }
    // The last failure came from a damaged file (or one that is not a
    // statistics file): SetAside can keep it and let a new one start.
    bool Damaged() const { return damaged; }

    // Where SetAside would put the file at `now`: "统计-已损坏-<time>.db"
    // beside it, a name no file has.
    QString AsidePath(const QDateTime& now) const;
    // Closes the file and renames it (its write-ahead log with it) to
    // aside; the next use starts a new file. Nothing is ever deleted. False
    // with Error() when the file could not be renamed; it is then as it was.
    bool SetAside(const QString& aside);

    // How long opening and writing wait for another program's lock before
    // they give up; 0, the default, never waits, so a keystroke never does.
    void SetBusyTimeout(int milliseconds);

    // Writes the batches in one transaction: each run's row (a new row gets
    // its id) and its day's counts added. False (nothing written) on failure.
    bool Write(QList<StatsBatch>& batches);

    // Where runs the file refused at close wait: "统计-未保存.db" beside it, a
    // statistics file of its own. The next open of this file adds them to
    // it, in one transaction, and removes the journal.
    QString JournalPath() const;
    // Keeps the batches in the journal (rows keep this file's ids, so that
    // a run written in part is completed, not doubled). False with Error()
    // when the journal cannot be written either.
    bool WriteJournal(const QList<StatsBatch>& batches);

    // Queries over the runs that started on or after `from` (all for an
    // invalid date); empty when the file cannot be opened. A query that
    // fails sets Error() and hands back the rows read before it failed.
    bool HasRuns();
    QList<StatsPeriod> Days(QDate from);
    QList<StatsCharRow> Chars(QDate from);
    // Each character's counts day by day, oldest day first.
    QList<StatsCharDay> CharDays(QDate from);
    // The same of the characters first to last (code units) alone.
    QList<StatsCharDay> CharDays(QDate from, char16_t first, char16_t last);
    QList<StatsKeyRow> Keys(QDate from);
    QList<StatsRun> Runs(QDate from);
    // The same runs a piece at a time: at most `limit` of them, those after
    // `after` (a run read before) in their order.
    QList<StatsRun> Runs(QDate from, int limit, const StatsRun* after);
    qint64 RunCount(QDate from);
    // Whether the file keeps the totals (not one of an older version open
    // read-only): then the days and the characters of all time are read
    // from them.
    bool HasTotals() const { return open && schema >= TotalsVersion; }

    // The checkpoint kept under name, if a write to its day or an earlier
    // one has not dropped it since; none in a file without totals.
    std::optional<StatsCheckpoint> Checkpoint(const QString& name);
    // False when it cannot be kept (nothing else happens then).
    bool SaveCheckpoint(const QString& name, const StatsCheckpoint& checkpoint);

    // The keys and characters weak-spot lessons aimed at, with their counts
    // when they were aimed at (statstargets.cpp). The first lesson of a day
    // keeps its counts; false with Error() when they could not be written.
    bool WriteTargets(const QList<StatsTarget>& targets);
    // Oldest first; none in a file no lesson has written to.
    QList<StatsTarget> Targets();

    // Called inside every write transaction just before it commits; tests
    // stop a writer there.
    std::function<void()> beforeCommit;

private:
    bool openDatabase();
    bool migrate();
    bool fail(const QString& what, const QString& detail, bool damagedFile = false);
    bool bindRun(QSqlQuery& q, const StatsRun& run, const QString& day, bool insert);
    bool writeBatch(StatsBatch& batch, QString& detail);
    bool writeCounts(QSqlQuery& q, const StatsBatch& batch, const QString& day, QString& detail);
    bool journalRun(QSqlQuery& q, const StatsRun& run, const QString& day);
    void mergeJournal();
    bool startRead();
    bool read(const QString& sql, const QVariantList& values,
              const std::function<void(const QSqlQuery&)>& row);

    QString path;
    QString connection;
    QSqlDatabase db;
    bool open = false;
    bool readOnly = false;
    int schema = 0;       // the file's version
    bool journal = false; // this store is another file's journal
    int busyMs = 0;
    QString error;
    bool damaged = false;
    // A file was set aside: rows the program wrote before belong to it, so
    // a run updated after that is written anew.
    bool renewed = false;
};
