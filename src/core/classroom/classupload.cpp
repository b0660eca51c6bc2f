/*
 * Moves ready runs from the local queue to the class database. SendReady takes them in batches,
 * has sendRun write each run with its counts in one server transaction, and removes a run from the
 * queue only after that commit. The run's key makes repeats harmless, so a run sent again after a
 * lost connection or a failed removal is not counted twice. The connection is kept between calls
 * and dropped after a failed send; errors are sorted into the kinds of problem the learner is told
 * about.
 */
#include "classupload.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Runs read from the queue at a time.
constexpr int BatchSize = 50;

// Writes the numbers as a PostgreSQL array literal, which the query casts to its type: 3 and 5
// become {3,5}, an empty list {}.
QString arrayOf(const QList<qint64>& values)
{
    QString s = u"{"_s;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i) s += u',';
        s += QString::number(values[i]);
    }
    return s + u"}"_s;
}

} // namespace

ClassProblem ClassProblemOf(const QString& error)
{
    // The kind is judged from the message text, in lower case. Sign-in words are tested first, so
    // a message that also matches the second group still counts as a password problem.
    const QString e = error.toLower();
    if (e.contains(u"password"_s) || e.contains(u"authentication"_s) ||
        e.contains(u"pg_hba.conf"_s))
        return ClassProblem::Password;
    if (e.contains(u"row-level security"_s) || e.contains(u"permission denied"_s) ||
        e.contains(u"does not exist"_s) || e.contains(u"violates"_s))
        return ClassProblem::Refused;
    // Anything else: no server, or a connection lost on the way.
    return ClassProblem::Unreachable;
}

QString ClassProblemText(ClassProblem problem, const ClassServer& server, const QString& detail)
{
    QString text;
    switch (problem) {
    case ClassProblem::None:
        return {};
    case ClassProblem::Unreachable:
        text = u"班级服务器 %1 现在连不上。练习记录先留在本机，服务器能用时会自动送去。"_s.arg(
            server.Shown());
        break;
    case ClassProblem::Password:
        text = u"班级服务器 %1 不接受这个用户名或密码。请老师或管理员把密码写进 ~/.pgpass"
               u"（或 PGPASSFILE 指定的文件）。练习记录先留在本机，能登录时会自动送去。"_s.arg(
                   server.Shown());
        break;
    case ClassProblem::Refused:
        text = u"班级服务器 %1 不接受这些练习记录：这个用户可能不是班级“%2”的学员。"
               u"练习记录先留在本机。"_s.arg(server.Shown(), server.className);
        break;
    case ClassProblem::Local:
        // The one text that promises no later delivery, as the run never got into the queue.
        text = u"练习记录没能排进班级发送队列，这些练习不会送到班级服务器。"_s;
        break;
    }
    return detail.isEmpty() ? text : text + u"\n"_s + detail.trimmed();
}

ClassUpload::ClassUpload(ClassOutbox& outbox, const ClassServer& server, const QString& connection)
    : outbox(outbox), server(server), connection(connection)
{
}

ClassUpload::~ClassUpload()
{
    if (db.isValid()) {
        db.close();
        // The member has to let go of the connection before Qt removes it by name.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
}

ClassSendResult ClassUpload::SendReady()
{
    ClassSendResult result;
    QList<ClassRun> runs = outbox.Ready(BatchSize);
    if (runs.isEmpty()) {
        if (!outbox.Error().isEmpty()) {
            result.problem = ClassProblem::Local;
            result.detail = outbox.Error();
        }
        return result;
    }
    // Created on the first call that has something to send, hence on the thread that does the
    // sending.
    if (!db.isValid()) db = ClassConnection(server, connection);
    // A connection kept from an earlier send may have died with a server
    // restarted since: its first failure signs in again once.
    bool fresh = !db.isOpen();
    if (fresh && !db.open()) {
        result.detail = db.lastError().text();
        result.problem = ClassProblemOf(result.detail);
        // Counts one batch, so it reads at most 50 however long the queue is.
        result.waiting = int(runs.size());
        db.close();
        return result;
    }
    while (!runs.isEmpty()) {
        for (const ClassRun& run : runs) {
            QString detail;
            bool sent = sendRun(run, detail);
            // Allows one reconnect per call. If the kept connection fails at the first run, that
            // run is tried again on a new one; since fresh is now true, a second failure ends the
            // call. Trying again is harmless even if the first commit did arrive, because the key
            // is then already there.
            if (!sent && !fresh) {
                fresh = true;
                db.close();
                if (db.open())
                    sent = sendRun(run, detail);
                else
                    detail = db.lastError().text();
            }
            if (!sent) {
                result.problem = ClassProblemOf(detail);
                result.detail = detail;
                result.waiting = int(outbox.Ready(BatchSize).size());
                // A connection that failed once is made afresh next time.
                db.close();
                return result;
            }
            // Taken by the server: a failure to forget it here only sends it
            // again, which the server keeps once.
            if (!outbox.Remove(run.key)) {
                // Going on would fetch the same run from the queue again and again, so the call
                // ends here.
                result.problem = ClassProblem::Local;
                result.detail = outbox.Error();
                return result;
            }
            ++result.sent;
        }
        // Sent runs are gone from the queue, so this brings the next ones, including runs that
        // became ready meanwhile.
        runs = outbox.Ready(BatchSize);
    }
    return result;
}

// Returns true once the server has committed the run, or already had it; otherwise detail says
// why.
bool ClassUpload::sendRun(const ClassRun& c, QString& detail)
{
    if (!db.transaction()) {
        detail = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    auto failed = [&] {
        // The error is read before the rollback, which may replace it.
        detail = q.lastError().text();
        db.rollback();
        return false;
    };
    const StatsRun& r = c.run;
    // The learner's own day, as its statistics count the run.
    const QString day = r.start.date().toString(Qt::ISODate);
    // Dividing by 1000.0 keeps the milliseconds: 1500 becomes 1.5 seconds, where a whole-number
    // division would give 1. A key that is already there affects no row and raises no error, which
    // the check below relies on.
    q.prepare(u"INSERT INTO keywell.runs (key, class, day, started, ended, lesson, category, "
              u"view_mode, code_type, characters, errors, backspaces, seconds, speed, accuracy, "
              u"paused_ms, finished, completed) VALUES (?::uuid, ?, ?::date, "
              u"to_timestamp(?::bigint / 1000.0), to_timestamp(?::bigint / 1000.0), ?, ?, ?, "
              u"?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (key) DO NOTHING"_s);
    for (const QVariant& v :
         {QVariant(c.key), QVariant(c.className.isNull() ? u""_s : c.className), QVariant(day),
          QVariant(r.start.toMSecsSinceEpoch()), QVariant(r.end.toMSecsSinceEpoch()),
          QVariant(r.lesson.isNull() ? u""_s : r.lesson), QVariant(r.category),
          QVariant(r.viewMode), QVariant(int(r.codeType)), QVariant(r.characters),
          QVariant(r.errors), QVariant(r.backspaces), QVariant(r.seconds), QVariant(r.speed),
          QVariant(r.accuracy), QVariant(r.pausedMs), QVariant(r.finished), QVariant(r.completed)})
        q.addBindValue(v);
    if (!q.exec()) return failed();
    // Already there: its counts came in the same transaction as its row.
    if (q.numRowsAffected() == 1) {
        if (!c.chars.isEmpty()) {
            // Turns the counts into one list per column, so that a single statement inserts them
            // all. Characters 97 and 98 typed 3 and 5 times give {97,98} in the first list and
            // {3,5} in the second.
            QList<qint64> col[8];
            for (auto it = c.chars.begin(); it != c.chars.end(); ++it) {
                const StatsCount& n = it.value();
                // The order has to match the column list of the INSERT below, as unnest hands the
                // arrays over by position.
                const qint64 values[8] = {it.key(),  n.typed, n.missed,   n.timed,
                                          n.totalMs, n.coded, n.codeKeys, n.longWay};
                for (int i = 0; i < 8; ++i)
                    col[i].append(values[i]);
            }
            // unnest pairs the arrays element by element into rows, and the run's key and day are
            // repeated on each.
            q.prepare(u"INSERT INTO keywell.run_chars (run, day, ch, typed, missed, timed, "
                      u"total_ms, coded, code_keys, long_way) SELECT ?::uuid, ?::date, * FROM "
                      u"unnest(?::int[], "
                      u"?::bigint[], ?::bigint[], ?::bigint[], ?::bigint[], ?::bigint[], "
                      u"?::bigint[], ?::bigint[])"_s);
            q.addBindValue(c.key);
            q.addBindValue(day);
            for (const QList<qint64>& values : col)
                q.addBindValue(arrayOf(values));
            if (!q.exec()) return failed();
        }
        if (!c.keys.isEmpty()) {
            QList<qint64> col[5];
            for (auto it = c.keys.begin(); it != c.keys.end(); ++it) {
                const StatsCount& n = it.value();
                // The id is widened to 64 bits before it joins the other counts in one array type.
                const qint64 values[5] = {qint64(it.key()), n.typed, n.missed, n.timed, n.totalMs};
                for (int i = 0; i < 5; ++i)
                    col[i].append(values[i]);
            }
            q.prepare(u"INSERT INTO keywell.run_keys (run, day, key_id, typed, missed, timed, "
                      u"total_ms) SELECT ?::uuid, ?::date, * FROM unnest(?::int[], ?::bigint[], "
                      u"?::bigint[], ?::bigint[], ?::bigint[])"_s);
            q.addBindValue(c.key);
            q.addBindValue(day);
            for (const QList<qint64>& values : col)
                q.addBindValue(arrayOf(values));
            if (!q.exec()) return failed();
        }
    }
    q.finish();
    // The run counts as delivered only from here; a failed commit leaves it in the queue, to be
    // sent again under the same key.
    if (!db.commit()) {
        detail = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
