/*
 * Stores the targets of weak-spot lessons in the statistics database and works out how each has
 * gone since. WriteTargets saves the counts taken when a lesson is made, Targets reads them back,
 * and CharDays reads the characters' counts day by day. StatsProgress joins those two lists in
 * memory, with StatsTargetKey deciding which characters count for a target. It needs both lists
 * oldest day first, as the queries here order them.
 */
#include "statstargets.h"

#include "stats/statsstore.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Year first with padded fields, so that comparing and sorting the stored text in SQL gives date
// order.
const QString DayFormat = u"yyyy-MM-dd"_s;

// The table is made by the first lesson that writes to it: files without
// one are read as having no targets, so a file stays readable by programs
// that never made one.
const QString CreateTargets = u"CREATE TABLE IF NOT EXISTS targets ("
                              u" day TEXT NOT NULL,"
                              u" practice INTEGER NOT NULL,"
                              u" ch INTEGER NOT NULL,"
                              u" typed INTEGER NOT NULL, missed INTEGER NOT NULL,"
                              u" timed INTEGER NOT NULL, total_ms INTEGER NOT NULL,"
                              u" day_typed INTEGER NOT NULL, day_missed INTEGER NOT NULL,"
                              u" day_timed INTEGER NOT NULL, day_total_ms INTEGER NOT NULL,"
                              u" PRIMARY KEY (day, practice, ch)) WITHOUT ROWID"_s;

} // namespace

bool StatsStore::WriteTargets(const QList<StatsTarget>& targets)
{
    // Nothing to write is a success, and leaves the file without a table.
    if (targets.isEmpty()) return true;
    if (!Open()) return false;
    if (readOnly) {
        error = u"学习统计文件是只读的，弱项练习的目标无法记下。"_s;
        return false;
    }
    QSqlQuery q(db);
    // IMMEDIATE takes the write lock at the start, not at the first insert. The table is made
    // inside the transaction, so a failure later on takes it back too.
    bool ok = q.exec(u"BEGIN IMMEDIATE"_s) && q.exec(CreateTargets);
    // The first lesson of a day keeps the counts before it: making it again
    // that day changes nothing.
    if (ok)
        ok = q.prepare(u"INSERT OR IGNORE INTO targets VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (const StatsTarget& t : targets) {
        if (!ok) break;
        q.addBindValue(t.day.toString(DayFormat));
        q.addBindValue(t.practice);
        q.addBindValue(int(t.ch));
        // The order must match the table's columns: three key values, then four counts before and
        // four on the day, eleven in all.
        for (const StatsCount* c : {&t.before, &t.onDay}) {
            q.addBindValue(c->typed);
            q.addBindValue(c->missed);
            q.addBindValue(c->timed);
            q.addBindValue(c->totalMs);
        }
        ok = q.exec();
    }
    if (ok) ok = q.exec(u"COMMIT"_s);
    if (ok) return true;
    // Reached from a failure at any step, even BEGIN, so the outcome of the rollback is not looked
    // at.
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    error = u"无法在学习统计文件里记下弱项练习的目标。"_s;
    return false;
}

QList<StatsTarget> StatsStore::Targets()
{
    QList<StatsTarget> targets;
    if (!startRead()) return targets;
    bool exists = false;
    // Selecting from a table that does not exist would be an SQL error, so the schema is asked
    // first.
    read(u"SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'targets')"_s,
         {}, [&exists](const QSqlQuery& q) { exists = q.value(0).toBool(); });
    if (!exists) return targets;
    read(u"SELECT day, practice, ch, typed, missed, timed, total_ms, day_typed, day_missed, "
         u"day_timed, day_total_ms FROM targets ORDER BY day, practice, ch"_s,
         {}, [&targets](const QSqlQuery& q) {
             StatsTarget t;
             t.day = QDate::fromString(q.value(0).toString(), DayFormat);
             t.practice = q.value(1).toInt();
             t.ch = char16_t(q.value(2).toInt());
             t.before = {q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toLongLong(),
                         q.value(6).toLongLong()};
             t.onDay = {q.value(7).toLongLong(), q.value(8).toLongLong(), q.value(9).toLongLong(),
                        q.value(10).toLongLong()};
             targets.append(t);
         });
    return targets;
}

// The day from and both ends of the character range are included.
QList<StatsCharDay> StatsStore::CharDays(QDate from, char16_t first, char16_t last)
{
    QList<StatsCharDay> rows;
    if (!startRead()) return rows;
    read(u"SELECT day, ch, typed, missed, timed, total_ms, coded, code_keys, long_way "
         u"FROM chars WHERE day >= ? AND ch BETWEEN ? AND ? ORDER BY day, ch"_s,
         {from.isValid() ? from.toString(DayFormat) : QString(u""_s), int(first), int(last)},
         [&rows](const QSqlQuery& q) {
             StatsCount c;
             c.typed = q.value(2).toLongLong();
             c.missed = q.value(3).toLongLong();
             c.timed = q.value(4).toLongLong();
             c.totalMs = q.value(5).toLongLong();
             c.coded = q.value(6).toLongLong();
             c.codeKeys = q.value(7).toLongLong();
             c.longWay = q.value(8).toLongLong();
             rows.append(StatsCharDay{QDate::fromString(q.value(0).toString(), DayFormat),
                                      char16_t(q.value(1).toInt()), c});
         });
    return rows;
}

char16_t StatsTargetKey(int practice, char16_t ch)
{
    // With practice 0, 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'; with practice 1 it stays 'Q'.
    if (practice == 0 && ch >= u'A' && ch <= u'Z') return char16_t(ch - u'A' + u'a');
    return ch;
}

namespace {

// Takes b's four basic counts from a, none falling below zero: 40 less 50 gives 0. The other
// fields of a are returned unchanged.
StatsCount minus(StatsCount a, const StatsCount& b)
{
    a.typed = qMax<qint64>(0, a.typed - b.typed);
    a.missed = qMax<qint64>(0, a.missed - b.missed);
    a.timed = qMax<qint64>(0, a.timed - b.timed);
    a.totalMs = qMax<qint64>(0, a.totalMs - b.totalMs);
    return a;
}

} // namespace

QList<StatsTargetProgress> StatsProgress(const QList<StatsTarget>& targets,
                                         const QList<StatsCharDay>& days)
{
    QList<StatsTargetProgress> progress;
    for (const StatsTarget& t : targets) {
        // Targets come oldest first, so the one already taken for this key and practice is the
        // earliest, and later ones are passed over.
        const bool seen = std::any_of(progress.begin(), progress.end(), [&t](const auto& p) {
            return p.target.practice == t.practice && p.target.ch == t.ch;
        });
        if (seen) continue;
        StatsTargetProgress p;
        p.target = t;
        // Thirty days counting the target's own: a target of 30 March starts at 1 March.
        const QDate first = t.day.addDays(-29);
        for (const StatsCharDay& d : days) {
            if (d.day < first || StatsTargetKey(t.practice, d.ch) != t.ch) continue;
            // Rows of one day follow each other, so comparing with the last entry is enough to
            // merge them, as for 'Q' and 'q' in English.
            if (p.days.isEmpty() || p.days.last().day != d.day) {
                // The target's day gets two entries: the kept counts first, then an empty one
                // marked after, which the day's rows are added to.
                if (d.day == t.day) p.days.append({d.day, false, t.onDay});
                p.days.append({d.day, d.day >= t.day, {}});
            }
            p.days.last().count.Add(d.count);
        }
        // The lesson's own day: what was counted then belongs before it.
        for (qsizetype i = 0; i < p.days.size(); ++i) {
            StatsTargetDay& d = p.days[i];
            // Done only once the day is summed: with 20 kept, rows of 30 for 'q' and 5 for 'Q'
            // leave 15. Subtracting row by row would take the 20 off twice.
            if (d.day == t.day && d.after) d.count = minus(d.count, t.onDay);
            if (d.after) p.after.Add(d.count);
        }
        p.days.removeIf([](const StatsTargetDay& d) { return d.count.IsEmpty(); });
        progress.append(p);
    }
    return progress;
}
