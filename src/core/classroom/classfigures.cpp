/*
 * Reads practice figures from the database as grouped sums: per learner, per day and per
 * character. Each function has where build the filter together with its values, and read run the
 * query and hand over the rows one at a time. Days makes two queries and joins them in memory. A
 * failure shows only through error, since the returned lists carry no sign of it.
 */
#include "classfigures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The runs a query keeps to: from a day on, and of one learner.
QString where(const QString& learner, QDate from, QVariantList& values,
              const QString& table = u"runs"_s)
{
    // Each condition is added together with its value, so the values stand in the order of the
    // question marks. They are appended, so a caller that reuses the list has to clear it first.
    QStringList parts;
    if (from.isValid()) {
        parts << table + u".day >= ?::date"_s;
        values << from.toString(Qt::ISODate);
    }
    if (!learner.isEmpty()) {
        parts << table + u".learner = ?"_s;
        values << learner;
    }
    return parts.isEmpty() ? QString() : u" WHERE "_s + parts.join(u" AND "_s);
}

bool read(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error,
          const std::function<void(const QSqlQuery&)>& row)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    while (q.next())
        row(q);
    return true;
}

// takeSums reads these columns by position, so the order must match there. The CASE leaves out
// runs without a time: 95 right in 60 seconds and 50 right in 0 seconds give 145 right but 95
// timed right, the number that belongs with the 60 seconds.
const QString PeriodSums = u"count(*), sum(characters), sum(characters - errors), "
                           u"sum(CASE WHEN seconds > 0 THEN characters - errors ELSE 0 END), "
                           u"sum(seconds)"_s;

// at is the column where PeriodSums begins: 2 in Learners, after the name and the day, and 1 in
// Days.
void takeSums(StatsPeriod& p, const QSqlQuery& q, int at)
{
    p.runs = q.value(at).toInt();
    p.characters = q.value(at + 1).toLongLong();
    p.right = q.value(at + 2).toLongLong();
    p.timedRight = q.value(at + 3).toLongLong();
    p.seconds = q.value(at + 4).toLongLong();
}

} // namespace

QList<ClassLearnerRow> ClassFigures::Learners(QSqlDatabase& db, QDate from, QString* error)
{
    QList<ClassLearnerRow> rows;
    QVariantList values;
    const QString filter = where({}, from, values);
    read(db,
         u"SELECT learner, max(day), "_s + PeriodSums + u" FROM keywell.runs runs"_s + filter +
             u" GROUP BY learner ORDER BY learner"_s,
         values, error, [&rows](const QSqlQuery& q) {
             ClassLearnerRow r;
             r.learner = q.value(0).toString();
             r.total.first = q.value(1).toDate();
             takeSums(r.total, q, 2);
             rows.append(r);
         });
    return rows;
}

QList<StatsPeriod> ClassFigures::Days(QSqlDatabase& db, const QString& learner, QDate from,
                                      QString* error)
{
    QList<StatsPeriod> days;
    QVariantList values;
    const QString filter = where(learner, from, values);
    if (!read(db,
              u"SELECT day, "_s + PeriodSums + u" FROM keywell.runs runs"_s + filter +
                  u" GROUP BY day ORDER BY day"_s,
              values, error, [&days](const QSqlQuery& q) {
                  StatsPeriod d;
                  d.first = q.value(0).toDate();
                  takeSums(d, q, 1);
                  days.append(d);
              }))
        return days;
    // The input method's keys, from the characters of the same days.
    values.clear();
    const QString charFilter = where(learner, from, values, u"c"_s);
    // Both results are sorted by day, so at only moves forward. With days 1, 3 and 5, a row for
    // day 3 stops at index 1; one for day 4 goes on to index 2, finds day 5 there and is dropped.
    qsizetype at = 0;
    read(db,
         u"SELECT c.day, sum(c.coded), sum(c.code_keys) FROM keywell.run_chars c"_s +
             (charFilter.isEmpty() ? u" WHERE c.coded > 0"_s : charFilter + u" AND c.coded > 0"_s) +
             u" GROUP BY c.day ORDER BY c.day"_s,
         values, error, [&days, &at](const QSqlQuery& q) {
             const QDate day = q.value(0).toDate();
             while (at < days.size() && days[at].first < day)
                 ++at;
             if (at == days.size() || days[at].first != day) return;
             days[at].coded = q.value(1).toLongLong();
             days[at].codeKeys = q.value(2).toLongLong();
         });
    return days;
}

QList<StatsCharRow> ClassFigures::Chars(QSqlDatabase& db, const QString& learner, QDate from,
                                        QString* error)
{
    QList<StatsCharRow> rows;
    QVariantList values;
    // where fills values while this text is put together, so it must come before read.
    const QString sql =
        u"SELECT c.ch, sum(c.typed), sum(c.missed), sum(c.timed), sum(c.total_ms), "
        u"sum(c.coded), sum(c.code_keys), sum(c.long_way) FROM keywell.run_chars c"_s +
        where(learner, from, values, u"c"_s) + u" GROUP BY c.ch ORDER BY c.ch"_s;
    read(db, sql, values, error, [&rows](const QSqlQuery& q) {
        // Filled by position from columns 1 to 7, so a column moved in the query would land in
        // another field.
        StatsCount n{q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                     q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toLongLong(),
                     q.value(7).toLongLong()};
        rows.append(StatsCharRow{char16_t(q.value(0).toInt()), n});
    });
    return rows;
}
