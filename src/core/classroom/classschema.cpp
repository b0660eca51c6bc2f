/*
 * Builds and upgrades the class database on PostgreSQL and registers teachers and learners in it.
 * Apply compares the version the database reports with the list of steps and runs those still due,
 * each in its own transaction. AddClass and AddLearner create or update a login role and write the
 * matching table row in one transaction, so neither is kept without the other. They use the group
 * roles and tables the schema provides, so Apply comes first.
 */
#include "classschema.h"

#include "classschemasql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

struct Step
{
    // Apply writes no version itself, so the SQL of a step has to record this number in
    // keywell.schema_version, or the step would run again next time.
    int version;
    const char* sql;
};

// Kept in ascending order, as Apply runs them in sequence; a new step also needs
// ClassSchema::Version raised, or Apply would refuse the database it had just upgraded.
constexpr Step Steps[] = {{1, ClassSchemaSql1}};

bool failed(QString* error, const QString& what, const QSqlError& e)
{
    if (error) *error = what + u"\n"_s + e.text();
    return false;
}

// Runs one statement made safe by format(): role names and passwords are
// quoted by the server, never pasted in by hand.
bool execFormatted(QSqlDatabase& db, const QString& format, const QStringList& args, QString* error)
{
    QSqlQuery q(db);
    QString placeholders;
    for (qsizetype i = 0; i < args.size(); ++i)
        placeholders += u", ?::text"_s;
    q.prepare(u"SELECT format(?::text"_s + placeholders + u")"_s);
    q.addBindValue(format);
    for (const QString& a : args)
        q.addBindValue(a);
    if (!q.exec() || !q.next()) return failed(error, u"无法生成语句。"_s, q.lastError());
    const QString statement = q.value(0).toString();
    q.finish();
    if (!q.exec(statement)) return failed(error, u"语句执行失败。"_s, q.lastError());
    return true;
}

// The return value tells whether the query worked; the answer itself is in exists.
bool roleExists(QSqlDatabase& db, const QString& role, bool& exists, QString* error)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM pg_roles WHERE rolname = ?"_s);
    q.addBindValue(role);
    if (!q.exec()) return failed(error, u"无法读取数据库角色。"_s, q.lastError());
    exists = q.next();
    return true;
}

// Makes the login role when missing and makes it a member of group.
bool ensureRole(QSqlDatabase& db, const QString& role, const QString& password,
                const QString& group, QString* error)
{
    bool exists = false;
    if (!roleExists(db, role, exists, error)) return false;
    // An empty password makes a new role without one and leaves the password of an existing role
    // alone.
    if (!exists) {
        const bool made =
            password.isEmpty()
                ? execFormatted(db, u"CREATE ROLE %I LOGIN"_s, {role}, error)
                : execFormatted(db, u"CREATE ROLE %I LOGIN PASSWORD %L"_s, {role, password}, error);
        if (!made) return false;
    } else if (!password.isEmpty() &&
               !execFormatted(db, u"ALTER ROLE %I PASSWORD %L"_s, {role, password}, error)) {
        return false;
    }
    // Granting a membership the role already has is no error in PostgreSQL, so this can be
    // repeated.
    return execFormatted(db, u"GRANT %I TO %I"_s, {group, role}, error);
}

template <typename Body> bool inTransaction(QSqlDatabase& db, QString* error, Body body)
{
    if (!db.transaction()) return failed(error, u"无法开始事务。"_s, db.lastError());
    if (!body() || !db.commit()) {
        // A message from the body is more exact and is kept; this fills in for a failed commit.
        if (error && error->isEmpty()) *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

int ClassSchema::VersionOf(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // to_regclass gives NULL for a missing table where a plain SELECT would fail, so a new
    // database is told from an unreadable one.
    if (!q.exec(u"SELECT to_regclass('keywell.schema_version') IS NOT NULL"_s) || !q.next()) {
        failed(error, u"无法读取班级数据库的版本。"_s, q.lastError());
        return -1;
    }
    if (!q.value(0).toBool()) return 0;
    // An existing but empty version table counts as 0.
    if (!q.exec(u"SELECT coalesce(max(version), 0) FROM keywell.schema_version"_s) || !q.next()) {
        failed(error, u"无法读取班级数据库的版本。"_s, q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

bool ClassSchema::Apply(QSqlDatabase& db, QString* error)
{
    const int current = VersionOf(db, error);
    if (current < 0) return false;
    if (current > Version) {
        if (error)
            *error = u"班级数据库的版本是 %1，比这个程序认识的 %2 新。"_s.arg(current).arg(Version);
        return false;
    }
    for (const Step& step : Steps) {
        // With the database at 1, step 1 is skipped. If a later step fails, earlier ones stay
        // committed and the next call resumes there.
        if (step.version <= current) continue;
        const bool ok = inTransaction(db, error, [&] {
            QSqlQuery q(db);
            if (q.exec(QString::fromUtf8(step.sql))) return true;
            return failed(error, u"班级数据库第 %1 版没能建立。"_s.arg(step.version),
                          q.lastError());
        });
        if (!ok) return false;
    }
    return true;
}

bool ClassSchema::AddClass(QSqlDatabase& db, const QString& className, const QString& teacher,
                           const QString& password, QString* error)
{
    return inTransaction(db, error, [&] {
        if (!ensureRole(db, teacher, password, u"keywell_teacher"_s, error)) return false;
        QSqlQuery q(db);
        // Adding a class that exists hands it to the given teacher; the former teacher's role is
        // not touched.
        q.prepare(u"INSERT INTO keywell.classes (name, teacher) VALUES (?, ?) "
                  u"ON CONFLICT (name) DO UPDATE SET teacher = excluded.teacher"_s);
        q.addBindValue(className);
        q.addBindValue(teacher);
        return q.exec() || failed(error, u"班级没能建立。"_s, q.lastError());
    });
}

bool ClassSchema::AddLearner(QSqlDatabase& db, const QString& className, const QString& learner,
                             const QString& password, QString* error)
{
    return inTransaction(db, error, [&] {
        if (!ensureRole(db, learner, password, u"keywell_learner"_s, error)) return false;
        QSqlQuery q(db);
        // A row that is already there stays as it is and counts as success, so adding a learner
        // twice does no harm.
        q.prepare(u"INSERT INTO keywell.learners (role, class) VALUES (?, ?) "
                  u"ON CONFLICT DO NOTHING"_s);
        q.addBindValue(learner);
        q.addBindValue(className);
        return q.exec() || failed(error, u"学员没能加入班级“%1”。"_s.arg(className), q.lastError());
    });
}
