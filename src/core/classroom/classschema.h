#pragma once

#include <QString>

class QSqlDatabase;

// The class database's schema and roles, as the administrator's tool applies
// them over a connection of a role that may create roles.
namespace ClassSchema {

// The newest version this program knows.
inline constexpr int Version = 1;

// The version the database has: 0 when it has none yet, -1 (with error)
// when it cannot be read.
int VersionOf(QSqlDatabase& db, QString* error);

// Applies each version past the database's own, each in one transaction;
// a database already at Version is left as it is. False with error when a
// version failed (nothing of that version is kept) or the database is newer.
bool Apply(QSqlDatabase& db, QString* error);

// Makes the class, with `teacher` (a login role, made when missing, with
// the password when one is given) reading its learners' runs.
bool AddClass(QSqlDatabase& db, const QString& className, const QString& teacher,
              const QString& password, QString* error);

// Makes `learner` (a login role, made when missing) a learner of the class.
bool AddLearner(QSqlDatabase& db, const QString& className, const QString& learner,
                const QString& password, QString* error);

} // namespace ClassSchema
