#pragma once

#include "stats/statsstore.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// A learner's statistics over seven weeks up to Sunday 2016-05-01 (the
// test clocks' day), written through the store:
//
//   day         runs  characters  right  right timed  seconds
//   2016-03-15     1         100     90           90      120   45/min  90 %
//   2016-04-10     1         200    180          180      120   90/min  90 %
//   2016-04-26     2         123    117          114       60  114/min  95.12 %
//   2016-04-28     1         300    285          285      180   95/min  95 %
//   2016-05-01     1         150    147          147       60  147/min  98 %
//
// with the characters and keys below counted on those days.
namespace StatsFixture {

inline QDate Today()
{
    return QDate(2016, 5, 1);
}

inline StatsRun Run(QDate day, int hour, int minute, int category, qint64 characters, qint64 errors,
                    qint32 seconds)
{
    StatsRun r;
    r.start = QDateTime(day, QTime(hour, minute));
    r.end = r.start.addSecs(seconds + 30);
    r.lesson = category <= 1 ? u"Data\\英文打字\\基本键位.txt"_s : u"Data\\中文测试\\春.txt"_s;
    r.category = category;
    r.viewMode = category <= 1 ? 0 : 3;
    r.codeType = CodeType::Wubi86;
    r.characters = characters;
    r.errors = errors;
    r.backspaces = errors / 2;
    r.seconds = seconds;
    r.speed = seconds > 0 ? qint32((characters - errors) * 60 / seconds) : 0;
    r.accuracy = characters > 0 ? double(characters - errors) * 100 / double(characters) : 0;
    r.pausedMs = 30000;
    r.finished = true;
    return r;
}

inline StatsCount Count(qint64 typed, qint64 missed, qint64 timed, qint64 ms)
{
    return StatsCount{typed, missed, timed, ms};
}

inline QList<StatsBatch> Batches()
{
    QList<StatsBatch> b(6);
    b[0].run = Run(QDate(2016, 3, 15), 10, 0, 9, 100, 10, 120);
    b[0].chars[u'x'] = Count(50, 5, 50, 15000);
    b[1].run = Run(QDate(2016, 4, 10), 9, 0, 8, 200, 20, 120);
    b[1].chars[u'中'] = Count(10, 4, 10, 20000);
    b[1].chars[u'国'] = Count(8, 0, 8, 8000);
    b[1].chars[u'人'] = Count(5, 5, 5, 15000);
    b[2].run = Run(QDate(2016, 4, 26), 20, 0, 0, 120, 6, 60);
    b[2].chars[u'a'] = Count(40, 2, 39, 7800);
    b[2].chars[u's'] = Count(40, 6, 40, 12000);
    b[2].chars[u' '] = Count(20, 0, 20, 3000);
    b[2].keys[StatsKeyId(0, u'a')] = Count(40, 2, 39, 7800);
    b[2].keys[StatsKeyId(0, u's')] = Count(40, 6, 40, 12000);
    b[2].keys[StatsKeyId(0, u' ')] = Count(20, 0, 20, 3000);
    b[3].run = Run(QDate(2016, 4, 26), 20, 10, 1, 3, 0, 0);
    b[3].chars[u'5'] = Count(3, 1, 3, 1500);
    b[3].keys[StatsKeyId(1, u'5')] = Count(3, 1, 3, 1500);
    b[4].run = Run(QDate(2016, 4, 28), 21, 0, 8, 300, 15, 180);
    b[4].chars[u'中'] = Count(10, 1, 10, 10000);
    b[4].chars[u'的'] = Count(30, 0, 30, 15000);
    b[4].chars[u'人'] = Count(2, 2, 2, 9000);
    b[5].run = Run(QDate(2016, 5, 1), 8, 0, 8, 150, 3, 60);
    b[5].chars[u'国'] = Count(4, 2, 4, 12000);
    b[5].chars[u'一'] = Count(2, 0, 2, 20000);
    return b;
}

// Writes the fixture into the store; false when it could not.
inline bool Write(StatsStore& store)
{
    QList<StatsBatch> batches = Batches();
    return store.Write(batches);
}

// Where a table's first page lies in a statistics file.
struct TablePage
{
    qint64 offset = -1;
    int size = 0;
};

// Found through a connection of its own, so no store may hold the file.
inline TablePage PageOf(const QString& path, const QString& table)
{
    TablePage page;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fixture-page"_s);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(u"PRAGMA page_size"_s) && q.next()) page.size = q.value(0).toInt();
            q.prepare(u"SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
            q.addBindValue(table);
            if (q.exec() && q.next()) page.offset = (q.value(0).toLongLong() - 1) * page.size;
        }
    }
    QSqlDatabase::removeDatabase(u"fixture-page"_s);
    return page;
}

// Writes garbage over the page behind the back of a store that holds the
// file open: the file still opens, and the next read of the table fails.
inline bool Damage(const QString& path, TablePage page)
{
    QFile f(path);
    if (page.offset < 0 || page.size <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek(page.offset))
        return false;
    return f.write(QByteArray(page.size, '\xff')) == page.size && f.flush();
}

} // namespace StatsFixture
