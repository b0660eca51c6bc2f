#pragma once

#include "stats/statsfigures.h"

#include <QDate>
#include <QList>
#include <QString>

class QSqlDatabase;

// One learner of the class over a range of days, added up.
struct ClassLearnerRow
{
    QString learner;
    StatsPeriod total; // first: the learner's last day of practice
};

// What a teacher's connection reads of the runs its role may see (the
// server's row-level security keeps to its own classes' learners), with
// the same sums as a learner's own statistics. learner empty: the whole
// class. from invalid: all days. On failure the rows read so far and error.
namespace ClassFigures {

QList<ClassLearnerRow> Learners(QSqlDatabase& db, QDate from, QString* error);
QList<StatsPeriod> Days(QSqlDatabase& db, const QString& learner, QDate from, QString* error);
QList<StatsCharRow> Chars(QSqlDatabase& db, const QString& learner, QDate from, QString* error);

} // namespace ClassFigures
