#pragma once

#include "common/codetype.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// One typing run as the learning statistics keep it.
struct StatsRun
{
    qint64 id = 0; // 0 until the run has been written
    QDateTime start;
    QDateTime end;
    QString lesson; // relative to the program folder, as the settings keep it
    int category = 0;
    int viewMode = 0;
    CodeType codeType = CodeType::Wubi86;
    qint64 characters = 0;
    qint64 errors = 0; // characters not right when the run stopped
    qint64 backspaces = 0;
    qint32 seconds = 0; // the run's clock, pauses left out
    qint32 speed = 0;
    double accuracy = 0;
    qint64 pausedMs = 0;
    bool finished = false;  // false while under way, or when the program died during it
    bool completed = false; // the text was typed to its end

    bool operator==(const StatsRun&) const = default;
};

// Counts of one character or key: how often it was met (the first attempt
// at a cell), how often that first attempt was wrong, and the time taken
// from the commit before, over the cells that had one. Characters typed
// right through an input method also count the keys their commits took
// (a word's keys shared among its characters) and how often a single
// character took more keys than its shortest code.
struct StatsCount
{
    qint64 typed = 0;
    qint64 missed = 0;
    qint64 timed = 0;
    qint64 totalMs = 0;
    qint64 coded = 0;
    qint64 codeKeys = 0;
    qint64 longWay = 0;

    void Add(const StatsCount& other)
    {
        typed += other.typed;
        missed += other.missed;
        timed += other.timed;
        totalMs += other.totalMs;
        coded += other.coded;
        codeKeys += other.codeKeys;
        longWay += other.longWay;
    }
    bool IsEmpty() const { return typed == 0 && timed == 0 && totalMs == 0 && coded == 0; }
    // Milliseconds per timed character, 0 without any.
    double AverageMs() const { return timed > 0 ? double(totalMs) / double(timed) : 0; }
    // Keys per character typed through an input method, 0 without any.
    double KeysPerChar() const { return coded > 0 ? double(codeKeys) / double(coded) : 0; }
    // Missed share of the met ones, 0 to 1.
    double MissRate() const { return typed > 0 ? double(missed) / double(typed) : 0; }
    bool operator==(const StatsCount&) const = default;
};

// A key of a keyboard picture: the kind (0 main keyboard, 1 keypad) and the
// unshifted character the key carries (13 for Enter, 32 for Space).
inline quint32 StatsKeyId(int kind, char16_t key)
{
    return quint32(kind) << 16 | key;
}

// What one write adds for a run: its row (inserted while its id is 0,
// updated after) and the counts of its day.
struct StatsBatch
{
    StatsRun run;
    QHash<char16_t, StatsCount> chars;
    QHash<quint32, StatsCount> keys; // by StatsKeyId
};

// The runs of one day (or week, dated by its Monday) added up.
struct StatsPeriod
{
    QDate first;
    int runs = 0;
    qint64 characters = 0;
    qint64 right = 0;
    qint64 timedRight = 0; // right characters of runs that ran at least a second
    qint64 seconds = 0;
    qint64 coded = 0; // characters typed right through an input method
    qint64 codeKeys = 0;

    // Right characters per minute over the runs that had a clock.
    double Speed() const { return seconds > 0 ? double(timedRight) * 60 / double(seconds) : 0; }
    double Accuracy() const
    {
        return characters > 0 ? double(right) * 100 / double(characters) : 0;
    }
    double Minutes() const { return double(seconds) / 60; }
    double KeysPerChar() const { return coded > 0 ? double(codeKeys) / double(coded) : 0; }
};

struct StatsCharRow
{
    char16_t ch = 0;
    StatsCount count;
};

// A character's counts of one day.
struct StatsCharDay
{
    QDate day;
    char16_t ch = 0;
    StatsCount count;
};

struct StatsKeyRow
{
    int kind = 0;
    char16_t key = 0;
    StatsCount count;
};

// The Monday of the week a day belongs to.
QDate StatsWeekOf(QDate day);
// Days added up by week, oldest first.
QList<StatsPeriod> StatsByWeek(const QList<StatsPeriod>& days);
// The characters that cost the most time per character, slowest first,
// among those timed at least minTimed times.
QList<StatsCharRow> StatsSlowest(QList<StatsCharRow> rows, int count, int minTimed = 3);
// The characters missed most often, most first (ties: the higher rate).
QList<StatsCharRow> StatsMostMissed(QList<StatsCharRow> rows, int count);
// The characters most often typed with more keys than their shortest code,
// most first (ties: the more keys per character).
QList<StatsCharRow> StatsLongWay(QList<StatsCharRow> rows, int count);
// The practice-time chart's day labels: "MM-dd" ("yyyy-MM-dd" when the
// days span years) on at most `shown` evenly spread days, the first among
// them, so that each label has room to be read; the other days' labels are
// empty.
QStringList StatsDayLabels(const QList<QDate>& days, int shown);
// How a character is shown in a table: blanks and line ends by name.
QString StatsCharText(char16_t ch);
// The key of a keyboard kind that types ch, as StatsKeyRow::key; 0 for none.
char16_t StatsKeyOf(int kind, char16_t ch);

// The runs as CSV for a spreadsheet (完成: the text was typed to its end): UTF-8 with a byte-order
// mark, a header row, CRLF line ends, fields quoted when they must be.
QByteArray StatsRunsCsv(const QList<StatsRun>& runs);
// The same in pieces: the byte-order mark and the header row, then the rows
// of any runs, which follow each other as they would in one file.
QByteArray StatsRunsCsvHeader();
QByteArray StatsRunsCsvRows(const QList<StatsRun>& runs);
