/*
 * Keeps typed runs in an SQLite file until a sender has delivered them. Add merges a batch of
 * statistics into a row per run plus rows per character and per key, Ready reads back the runs
 * that can go, and Remove deletes one after delivery. They and Count first go through open(),
 * which connects on first use and builds the tables in a new file. Both kinds of write run in a
 * transaction, so a failed one leaves the queue as it was and its reason in Error().
 */
#include "classoutbox.h"

#include "settings/users.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Stored in the file's user_version. SQLite reports 0 there for a new file, so real versions have
// to start at 1.
constexpr int FileVersion = 1;

// The sender's writes are single small transactions: the program waits for
// one at most this long, and the sender for the program's.
constexpr int BusyMs = 2000;

// The primary keys of chars and keys are what the ON CONFLICT clauses in Add rely on, and
// runs_local serves its lookup by local id. No foreign key ties the tables together, so Remove has
// to clear each of them itself.
constexpr const char* Schema[] = {
    "CREATE TABLE runs (key TEXT PRIMARY KEY, local_id INTEGER NOT NULL, owner TEXT NOT NULL, "
    "ready INTEGER NOT NULL, class TEXT NOT NULL, start_ms INTEGER NOT NULL, "
    "end_ms INTEGER NOT NULL, lesson TEXT NOT NULL, category INTEGER NOT NULL, "
    "view_mode INTEGER NOT NULL, code_type INTEGER NOT NULL, characters INTEGER NOT NULL, "
    "errors INTEGER NOT NULL, backspaces INTEGER NOT NULL, seconds INTEGER NOT NULL, "
    "speed INTEGER NOT NULL, accuracy REAL NOT NULL, paused_ms INTEGER NOT NULL, "
    "finished INTEGER NOT NULL, completed INTEGER NOT NULL)",
    "CREATE INDEX runs_local ON runs (local_id, owner)",
    "CREATE TABLE chars (key TEXT NOT NULL, ch INTEGER NOT NULL, typed INTEGER NOT NULL, "
    "missed INTEGER NOT NULL, timed INTEGER NOT NULL, total_ms INTEGER NOT NULL, "
    "coded INTEGER NOT NULL, code_keys INTEGER NOT NULL, long_way INTEGER NOT NULL, "
    "PRIMARY KEY (key, ch))",
    "CREATE TABLE keys (key TEXT NOT NULL, key_id INTEGER NOT NULL, typed INTEGER NOT NULL, "
    "missed INTEGER NOT NULL, timed INTEGER NOT NULL, total_ms INTEGER NOT NULL, "
    "PRIMARY KEY (key, key_id))",
};

// A null string binds as NULL: a run without a lesson is still a run.
QString notNull(const QString& s)
{
    return s.isNull() ? u""_s : s;
}

} // namespace

QString ClassOutbox::PathFor(const QString& userName)
{
    // The file name is appended without a separator, so the folder has to end with one.
    return Users::DataFolder(userName) + u"班级待发送.db"_s;
}

ClassOutbox::ClassOutbox(const QString& path, const QString& owner) : path(path), owner(owner)
{
    // Qt finds connections by name across the whole process, so two outboxes on one file still
    // need different names. The counter is atomic because they may be made on different threads;
    // the first gets the suffix 1.
    static std::atomic<int> counter{0};
    connection = u"keywell-class-outbox-%1"_s.arg(++counter);
}

ClassOutbox::~ClassOutbox()
{
    if (db.isValid()) {
        db.close();
        // Qt wants no QSqlDatabase still holding the connection when it is removed, so the member
        // is emptied first. An outbox that was never opened has nothing to remove.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
}

// Returns false so that a caller can record the error and leave in one statement.
bool ClassOutbox::fail(const QString& what, const QString& detail)
{
    error = what + u"\n"_s + detail;
    return false;
}

bool ClassOutbox::open()
{
    if (isOpen) return true;
    // Made here and not in the constructor because Qt ties a connection to the thread that creates
    // it, which must be the one that uses it. After a failed open the connection stays registered
    // and the next call uses it again.
    if (!db.isValid()) db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
    db.setDatabaseName(path);
    // Connect options take effect when the connection opens, so they are set before that.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(BusyMs));
    const QString shown = QDir::toNativeSeparators(path);
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).path());
    if (!db.open()) return fail(u"无法打开班级发送队列“%1”。"_s.arg(shown), db.lastError().text());
    QSqlQuery q(db);
    // With a write-ahead log, one connection can read while another writes. The result is not
    // checked, since the queue's statements work in the other journal modes too.
    q.exec(u"PRAGMA journal_mode=WAL"_s);
    // Opening does not prove that the file is a database; SQLite finds that out when it reads the
    // contents.
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next()) {
        db.close();
        return fail(u"“%1”不是班级发送队列。"_s.arg(shown), q.lastError().text());
    }
    const int version = q.value(0).toInt();
    q.finish();
    // Tables of a later version may have another shape, so the file is closed untouched.
    if (version > FileVersion) {
        db.close();
        return fail(u"班级发送队列“%1”来自更新的程序。"_s.arg(shown), {});
    }
    if (version == 0) {
        // Tables and version number are committed together: a crash halfway leaves version 0 and
        // no tables, and the next open starts over. After the first failure the remaining
        // statements are skipped, so q still holds the error that matters.
        bool ok = db.transaction();
        for (const char* statement : Schema)
            ok = ok && q.exec(QString::fromLatin1(statement));
        ok = ok && q.exec(u"PRAGMA user_version = %1"_s.arg(FileVersion)) && db.commit();
        if (!ok) {
            const QString why = q.lastError().text();
            db.rollback();
            db.close();
            return fail(u"无法建立班级发送队列“%1”。"_s.arg(shown), why);
        }
    }
    // Set only at the end, so a call that failed anywhere above is tried in full next time.
    isOpen = true;
    return true;
}

bool ClassOutbox::Add(const QList<StatsBatch>& written, const QString& className)
{
    if (!open()) return false;
    if (!db.transaction()) return fail(u"无法写入班级发送队列。"_s, db.lastError().text());
    QSqlQuery find(db), insert(db), update(db), ch(db), key(db);
    // A run that is still growing is found by its local id within this owner, as another owner's
    // row may carry the same id. Rows already ready are left out: the sender may be working on
    // them, so no counts may be added.
    find.prepare(u"SELECT key FROM runs WHERE local_id = ? AND owner = ? AND ready = 0"_s);
    const QString fields = u"class = ?, start_ms = ?, end_ms = ?, lesson = ?, category = ?, "
                           u"view_mode = ?, code_type = ?, characters = ?, errors = ?, "
                           u"backspaces = ?, seconds = ?, speed = ?, accuracy = ?, paused_ms = ?, "
                           u"finished = ?, completed = ?, ready = ?"_s;
    update.prepare(u"UPDATE runs SET "_s + fields + u" WHERE key = ?"_s);
    // Binds just the key, the local id and the owner; the zeros and empty strings satisfy NOT NULL
    // until the update below fills them in within the same transaction. New and known runs thus
    // share one path for their figures.
    insert.prepare(u"INSERT INTO runs (key, local_id, owner, ready, class, start_ms, end_ms, "
                   u"lesson, category, view_mode, code_type, characters, errors, backspaces, "
                   u"seconds, speed, accuracy, paused_ms, finished, completed) "
                   u"VALUES (?, ?, ?, 0, '', 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"_s);
    // Counts are added to those stored: a character with typed 3 from one write and 2 from the
    // next ends at 5. The values go in the table's column order.
    ch.prepare(u"INSERT INTO chars VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (key, ch) "
               u"DO UPDATE SET typed = typed + excluded.typed, missed = missed + excluded.missed, "
               u"timed = timed + excluded.timed, total_ms = total_ms + excluded.total_ms, "
               u"coded = coded + excluded.coded, code_keys = code_keys + excluded.code_keys, "
               u"long_way = long_way + excluded.long_way"_s);
    key.prepare(u"INSERT INTO keys VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (key, key_id) "
                u"DO UPDATE SET typed = typed + excluded.typed, missed = missed + excluded.missed, "
                u"timed = timed + excluded.timed, total_ms = total_ms + excluded.total_ms"_s);
    // Stops at the first statement that fails; the code after it then rolls back the whole batch,
    // including runs already handled.
    auto write = [&]() -> bool {
        for (const StatsBatch& b : written) {
            const StatsRun& r = b.run;
            // A run kept for the file's next open has no id yet if it was never
            // written; nothing will add to it, so it is taken only finished.
            if (r.id <= 0 && !r.finished) continue;
            QString runKey;
            if (r.id > 0) {
                find.addBindValue(r.id);
                find.addBindValue(owner);
                if (!find.exec()) return false;
                if (find.next()) runKey = find.value(0).toString();
                find.finish();
            }
            if (runKey.isEmpty()) {
                // The key is made once and stored with the run, so a later write or a repeated
                // send uses the same one. A finished run without an id skips the lookup and gets a
                // new row.
                runKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
                insert.addBindValue(runKey);
                insert.addBindValue(r.id);
                insert.addBindValue(owner);
                if (!insert.exec()) return false;
            }
            // Unlike the counts, these figures replace the stored ones. The order follows the
            // placeholders: finished is bound a second time for ready, and the key comes last for
            // the WHERE.
            for (const QVariant& v :
                 {QVariant(notNull(className)), QVariant(r.start.toMSecsSinceEpoch()),
                  QVariant(r.end.toMSecsSinceEpoch()), QVariant(notNull(r.lesson)),
                  QVariant(r.category), QVariant(r.viewMode), QVariant(int(r.codeType)),
                  QVariant(r.characters), QVariant(r.errors), QVariant(r.backspaces),
                  QVariant(r.seconds), QVariant(r.speed), QVariant(r.accuracy),
                  QVariant(r.pausedMs), QVariant(r.finished), QVariant(r.completed),
                  QVariant(r.finished), QVariant(runKey)})
                update.addBindValue(v);
            if (!update.exec()) return false;
            for (auto it = b.chars.begin(); it != b.chars.end(); ++it) {
                const StatsCount& c = it.value();
                for (const QVariant& v :
                     {QVariant(runKey), QVariant(int(it.key())), QVariant(c.typed),
                      QVariant(c.missed), QVariant(c.timed), QVariant(c.totalMs), QVariant(c.coded),
                      QVariant(c.codeKeys), QVariant(c.longWay)})
                    ch.addBindValue(v);
                if (!ch.exec()) return false;
            }
            for (auto it = b.keys.begin(); it != b.keys.end(); ++it) {
                const StatsCount& c = it.value();
                for (const QVariant& v :
                     {QVariant(runKey), QVariant(qint64(it.key())), QVariant(c.typed),
                      QVariant(c.missed), QVariant(c.timed), QVariant(c.totalMs)})
                    key.addBindValue(v);
                if (!key.exec()) return false;
            }
        }
        return true;
    };
    if (!write() || !db.commit()) {
        QString why;
        // When a statement failed, its query has the reason; when only the commit failed, the
        // connection has it. Both are read before the rollback, which can set an error of its own.
        for (const QSqlQuery* q : {&find, &insert, &update, &ch, &key})
            if (q->lastError().isValid()) why = q->lastError().text();
        if (why.isEmpty()) why = db.lastError().text();
        db.rollback();
        return fail(u"无法写入班级发送队列。"_s, why);
    }
    return true;
}

QList<ClassRun> ClassOutbox::Ready(int limit)
{
    QList<ClassRun> runs;
    if (!open()) return runs;
    QSqlQuery q(db);
    // A row of another owner is taken even when unfinished, with the figures of its last write.
    // The key settles the order of runs with the same start, so repeated calls agree.
    q.prepare(u"SELECT key, class, start_ms, end_ms, lesson, category, view_mode, code_type, "
              u"characters, errors, backspaces, seconds, speed, accuracy, paused_ms, finished, "
              u"completed, local_id FROM runs WHERE ready = 1 OR owner <> ? "
              u"ORDER BY start_ms, key LIMIT ?"_s);
    q.addBindValue(owner);
    q.addBindValue(limit);
    if (!q.exec()) {
        fail(u"无法读取班级发送队列。"_s, q.lastError().text());
        return runs;
    }
    while (q.next()) {
        ClassRun c;
        c.key = q.value(0).toString();
        c.className = q.value(1).toString();
        StatsRun& r = c.run;
        // Gives local time, from which the sender later takes the run's calendar day.
        r.start = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong());
        r.end = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong());
        r.lesson = q.value(4).toString();
        r.category = q.value(5).toInt();
        r.viewMode = q.value(6).toInt();
        r.codeType = CodeType(q.value(7).toInt());
        r.characters = q.value(8).toLongLong();
        r.errors = q.value(9).toLongLong();
        r.backspaces = q.value(10).toLongLong();
        r.seconds = q.value(11).toInt();
        r.speed = q.value(12).toInt();
        r.accuracy = q.value(13).toDouble();
        r.pausedMs = q.value(14).toLongLong();
        r.finished = q.value(15).toBool();
        r.completed = q.value(16).toBool();
        r.id = q.value(17).toLongLong();
        runs.append(c);
    }
    q.finish();
    QSqlQuery ch(db), key(db);
    ch.prepare(u"SELECT ch, typed, missed, timed, total_ms, coded, code_keys, long_way "
               u"FROM chars WHERE key = ?"_s);
    key.prepare(u"SELECT key_id, typed, missed, timed, total_ms FROM keys WHERE key = ?"_s);
    for (ClassRun& c : runs) {
        // Binding after an exec starts again at the first placeholder, so both prepared statements
        // serve every run in turn.
        ch.addBindValue(c.key);
        if (!ch.exec()) {
            fail(u"无法读取班级发送队列。"_s, ch.lastError().text());
            // Returns nothing rather than runs with some counts absent: the server keeps the first
            // version it gets of a key, so an incomplete one could not be completed later.
            return {};
        }
        while (ch.next())
            c.chars.insert(char16_t(ch.value(0).toInt()),
                           StatsCount{ch.value(1).toLongLong(), ch.value(2).toLongLong(),
                                      ch.value(3).toLongLong(), ch.value(4).toLongLong(),
                                      ch.value(5).toLongLong(), ch.value(6).toLongLong(),
                                      ch.value(7).toLongLong()});
        key.addBindValue(c.key);
        if (!key.exec()) {
            fail(u"无法读取班级发送队列。"_s, key.lastError().text());
            return {};
        }
        // Ids are stored as 64-bit numbers, so one above 2147483647 comes back unchanged when
        // narrowed to quint32. Keys have just these four figures, without the three code columns
        // of chars.
        while (key.next())
            c.keys.insert(quint32(key.value(0).toLongLong()),
                          StatsCount{key.value(1).toLongLong(), key.value(2).toLongLong(),
                                     key.value(3).toLongLong(), key.value(4).toLongLong()});
    }
    return runs;
}

// Succeeds also when no row has the key, since a DELETE that matches nothing is no error.
bool ClassOutbox::Remove(const QString& runKey)
{
    if (!open()) return false;
    bool ok = db.transaction();
    QSqlQuery q(db);
    for (const QString& table : {u"chars"_s, u"keys"_s, u"runs"_s}) {
        // Also reached when the transaction could not begin; q then has no error and the message
        // comes from the connection.
        if (!ok) break;
        q.prepare(u"DELETE FROM %1 WHERE key = ?"_s.arg(table));
        q.addBindValue(runKey);
        ok = q.exec();
    }
    if (ok && db.commit()) return true;
    const QString why = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
    db.rollback();
    return fail(u"无法写入班级发送队列。"_s, why);
}

int ClassOutbox::Count()
{
    if (!open()) return -1;
    QSqlQuery q(db);
    if (!q.exec(u"SELECT count(*) FROM runs"_s) || !q.next()) return -1;
    return q.value(0).toInt();
}
