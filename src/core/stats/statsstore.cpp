#include "statsstore.h"

#include "common/checkedfile.h"
#include "settings/users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// SQLite's result codes; an extended code keeps its primary one in the low
// byte.
enum ResultCode
{
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    CantOpen = 14,
    NotADatabase = 26,
};

int resultCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// The code, for whoever looks further; the driver's English text is no use
// to a learner.
QString codeOf(const QSqlError& e)
{
    if (e.nativeErrorCode().isEmpty()) return QString();
    return u"（SQLite 错误代码 %1）"_s.arg(e.nativeErrorCode());
}

// Whether this program may write the file and make its log beside it.
bool writable(const QString& file)
{
    return ::access(QFile::encodeName(file).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), W_OK) == 0;
}

// Whether a file, or a link to one, is there.
bool taken(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

const QString DayFormat = u"yyyy-MM-dd"_s;

// The statements that bring a file of version n to n + 1, each ending its
// line (a trigger holds statements of its own).
const char* const Steps[] = {
    "CREATE TABLE runs ("
    " id INTEGER PRIMARY KEY,"
    " start_ms INTEGER NOT NULL,"
    " end_ms INTEGER NOT NULL,"
    " day TEXT NOT NULL,"
    " lesson TEXT NOT NULL,"
    " category INTEGER NOT NULL,"
    " view_mode INTEGER NOT NULL,"
    " code_type INTEGER NOT NULL,"
    " characters INTEGER NOT NULL,"
    " errors INTEGER NOT NULL,"
    " backspaces INTEGER NOT NULL,"
    " seconds INTEGER NOT NULL,"
    " speed INTEGER NOT NULL,"
    " accuracy REAL NOT NULL,"
    " paused_ms INTEGER NOT NULL,"
    // 0 under way or cut off, 1 stopped, 2 typed to the text's end.
    " finished INTEGER NOT NULL);\n"
    "CREATE INDEX runs_by_day ON runs(day);\n"
    "CREATE TABLE chars ("
    " day TEXT NOT NULL,"
    " ch INTEGER NOT NULL,"
    " typed INTEGER NOT NULL,"
    " missed INTEGER NOT NULL,"
    " timed INTEGER NOT NULL,"
    " total_ms INTEGER NOT NULL,"
    " PRIMARY KEY (day, ch)) WITHOUT ROWID;\n"
    "CREATE TABLE keys ("
    " day TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " key INTEGER NOT NULL,"
    " typed INTEGER NOT NULL,"
    " missed INTEGER NOT NULL,"
    " timed INTEGER NOT NULL,"
    " total_ms INTEGER NOT NULL,"
    " PRIMARY KEY (day, kind, key)) WITHOUT ROWID;\n",
    // The keys of the characters typed through an input method.
    "ALTER TABLE chars ADD COLUMN coded INTEGER NOT NULL DEFAULT 0;\n"
    "ALTER TABLE chars ADD COLUMN code_keys INTEGER NOT NULL DEFAULT 0;\n"
    "ALTER TABLE chars ADD COLUMN long_way INTEGER NOT NULL DEFAULT 0;\n",
    // What the window and the lessons read over all time, kept as the
    // history grows so that no read adds up years of rows: each day's runs
    // and input-method keys (days), each character's and each key's counts
    // over all days (char_totals, key_totals). Triggers keep them: every
    // insert, update or delete of a run and every insert or update of a
    // character's or a key's day changes them in
    // the same statement, so they hold what the rows hold after any write,
    // a journal's merge included, and a write rolled back takes its change
    // with it. A file upgraded to this version gets them from its rows.
    // Character and key rows are only ever added to, never deleted.
    // checkpoints keeps what a reader worked out from the character rows up
    // to a day (the review queue); a write to that day or an earlier one
    // drops it, in the same statement.
    "CREATE TABLE days ("
    " day TEXT PRIMARY KEY,"
    " runs INTEGER NOT NULL DEFAULT 0,"
    " characters INTEGER NOT NULL DEFAULT 0,"
    " right_chars INTEGER NOT NULL DEFAULT 0,"
    // right characters of the runs that ran a second or more
    " timed_right INTEGER NOT NULL DEFAULT 0,"
    " seconds INTEGER NOT NULL DEFAULT 0,"
    " coded INTEGER NOT NULL DEFAULT 0,"
    " code_keys INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;\n"
    "CREATE TABLE char_totals ("
    " ch INTEGER PRIMARY KEY,"
    " typed INTEGER NOT NULL,"
    " missed INTEGER NOT NULL,"
    " timed INTEGER NOT NULL,"
    " total_ms INTEGER NOT NULL,"
    " coded INTEGER NOT NULL,"
    " code_keys INTEGER NOT NULL,"
    " long_way INTEGER NOT NULL);\n"
    "CREATE TABLE key_totals ("
    " kind INTEGER NOT NULL,"
    " key INTEGER NOT NULL,"
    " typed INTEGER NOT NULL,"
    " missed INTEGER NOT NULL,"
    " timed INTEGER NOT NULL,"
    " total_ms INTEGER NOT NULL,"
    " PRIMARY KEY (kind, key)) WITHOUT ROWID;\n"
    "INSERT INTO key_totals"
    " SELECT kind, key, SUM(typed), SUM(missed), SUM(timed), SUM(total_ms) FROM keys"
    " GROUP BY kind, key;\n"
    "CREATE TRIGGER keys_added AFTER INSERT ON keys BEGIN"
    " INSERT INTO key_totals VALUES (NEW.kind, NEW.key, NEW.typed, NEW.missed, NEW.timed,"
    " NEW.total_ms)"
    " ON CONFLICT (kind, key) DO UPDATE SET typed = typed + excluded.typed,"
    " missed = missed + excluded.missed, timed = timed + excluded.timed,"
    " total_ms = total_ms + excluded.total_ms;"
    " END;\n"
    "CREATE TRIGGER keys_changed AFTER UPDATE ON keys BEGIN"
    " UPDATE key_totals SET typed = typed - OLD.typed, missed = missed - OLD.missed,"
    " timed = timed - OLD.timed, total_ms = total_ms - OLD.total_ms"
    " WHERE kind = OLD.kind AND key = OLD.key;"
    " INSERT INTO key_totals VALUES (NEW.kind, NEW.key, NEW.typed, NEW.missed, NEW.timed,"
    " NEW.total_ms)"
    " ON CONFLICT (kind, key) DO UPDATE SET typed = typed + excluded.typed,"
    " missed = missed + excluded.missed, timed = timed + excluded.timed,"
    " total_ms = total_ms + excluded.total_ms;"
    " END;\n"
    "CREATE INDEX runs_by_start ON runs(start_ms);\n"
    "CREATE TABLE checkpoints ("
    " name TEXT PRIMARY KEY,"
    " through TEXT NOT NULL,"
    " state BLOB NOT NULL) WITHOUT ROWID;\n"
    "INSERT INTO days (day, runs, characters, right_chars, timed_right, seconds)"
    " SELECT day, COUNT(*), SUM(characters), SUM(characters - errors),"
    " SUM(CASE WHEN seconds > 0 THEN characters - errors ELSE 0 END), SUM(seconds)"
    " FROM runs GROUP BY day;\n"
    "INSERT INTO days (day, coded, code_keys)"
    " SELECT day, SUM(coded), SUM(code_keys) FROM chars GROUP BY day"
    " ON CONFLICT (day) DO UPDATE SET coded = excluded.coded, code_keys = excluded.code_keys;\n"
    "INSERT INTO char_totals"
    " SELECT ch, SUM(typed), SUM(missed), SUM(timed), SUM(total_ms), SUM(coded),"
    " SUM(code_keys), SUM(long_way) FROM chars GROUP BY ch;\n"
    "CREATE TRIGGER runs_added AFTER INSERT ON runs BEGIN"
    " INSERT INTO days (day, runs, characters, right_chars, timed_right, seconds)"
    " VALUES (NEW.day, 1, NEW.characters, NEW.characters - NEW.errors,"
    " CASE WHEN NEW.seconds > 0 THEN NEW.characters - NEW.errors ELSE 0 END, NEW.seconds)"
    " ON CONFLICT (day) DO UPDATE SET runs = runs + 1,"
    " characters = characters + excluded.characters,"
    " right_chars = right_chars + excluded.right_chars,"
    " timed_right = timed_right + excluded.timed_right, seconds = seconds + excluded.seconds;"
    " END;\n"
    "CREATE TRIGGER runs_removed AFTER DELETE ON runs BEGIN"
    " UPDATE days SET runs = runs - 1, characters = characters - OLD.characters,"
    " right_chars = right_chars - (OLD.characters - OLD.errors),"
    " timed_right = timed_right -"
    " (CASE WHEN OLD.seconds > 0 THEN OLD.characters - OLD.errors ELSE 0 END),"
    " seconds = seconds - OLD.seconds WHERE day = OLD.day;"
    " END;\n"
    "CREATE TRIGGER runs_changed AFTER UPDATE ON runs BEGIN"
    " UPDATE days SET runs = runs - 1, characters = characters - OLD.characters,"
    " right_chars = right_chars - (OLD.characters - OLD.errors),"
    " timed_right = timed_right -"
    " (CASE WHEN OLD.seconds > 0 THEN OLD.characters - OLD.errors ELSE 0 END),"
    " seconds = seconds - OLD.seconds WHERE day = OLD.day;"
    " INSERT INTO days (day, runs, characters, right_chars, timed_right, seconds)"
    " VALUES (NEW.day, 1, NEW.characters, NEW.characters - NEW.errors,"
    " CASE WHEN NEW.seconds > 0 THEN NEW.characters - NEW.errors ELSE 0 END, NEW.seconds)"
    " ON CONFLICT (day) DO UPDATE SET runs = runs + 1,"
    " characters = characters + excluded.characters,"
    " right_chars = right_chars + excluded.right_chars,"
    " timed_right = timed_right + excluded.timed_right, seconds = seconds + excluded.seconds;"
    " END;\n"
    "CREATE TRIGGER chars_added AFTER INSERT ON chars BEGIN"
    " INSERT INTO days (day, coded, code_keys) VALUES (NEW.day, NEW.coded, NEW.code_keys)"
    " ON CONFLICT (day) DO UPDATE SET coded = coded + excluded.coded,"
    " code_keys = code_keys + excluded.code_keys;"
    " INSERT INTO char_totals VALUES (NEW.ch, NEW.typed, NEW.missed, NEW.timed, NEW.total_ms,"
    " NEW.coded, NEW.code_keys, NEW.long_way)"
    " ON CONFLICT (ch) DO UPDATE SET typed = typed + excluded.typed,"
    " missed = missed + excluded.missed, timed = timed + excluded.timed,"
    " total_ms = total_ms + excluded.total_ms, coded = coded + excluded.coded,"
    " code_keys = code_keys + excluded.code_keys, long_way = long_way + excluded.long_way;"
    " DELETE FROM checkpoints WHERE through >= NEW.day;"
    " END;\n"
    "CREATE TRIGGER chars_changed AFTER UPDATE ON chars BEGIN"
    " UPDATE days SET coded = coded - OLD.coded, code_keys = code_keys - OLD.code_keys"
    " WHERE day = OLD.day;"
    " INSERT INTO days (day, coded, code_keys) VALUES (NEW.day, NEW.coded, NEW.code_keys)"
    " ON CONFLICT (day) DO UPDATE SET coded = coded + excluded.coded,"
    " code_keys = code_keys + excluded.code_keys;"
    " UPDATE char_totals SET typed = typed - OLD.typed, missed = missed - OLD.missed,"
    " timed = timed - OLD.timed, total_ms = total_ms - OLD.total_ms,"
    " coded = coded - OLD.coded, code_keys = code_keys - OLD.code_keys,"
    " long_way = long_way - OLD.long_way WHERE ch = OLD.ch;"
    " INSERT INTO char_totals VALUES (NEW.ch, NEW.typed, NEW.missed, NEW.timed, NEW.total_ms,"
    " NEW.coded, NEW.code_keys, NEW.long_way)"
    " ON CONFLICT (ch) DO UPDATE SET typed = typed + excluded.typed,"
    " missed = missed + excluded.missed, timed = timed + excluded.timed,"
    " total_ms = total_ms + excluded.total_ms, coded = coded + excluded.coded,"
    " code_keys = code_keys + excluded.code_keys, long_way = long_way + excluded.long_way;"
    " DELETE FROM checkpoints WHERE through >= OLD.day OR through >= NEW.day;"
    " END;\n",
};
static_assert(std::size(Steps) == StatsStore::SchemaVersion);

QString dayFrom(QDate from)
{
    return from.isValid() ? from.toString(DayFormat) : QString(u""_s);
}

StatsCount countAt(const QSqlQuery& q, int first)
{
    StatsCount c;
    c.typed = q.value(first).toLongLong();
    c.missed = q.value(first + 1).toLongLong();
    c.timed = q.value(first + 2).toLongLong();
    c.totalMs = q.value(first + 3).toLongLong();
    return c;
}

// A character's counts: those of a key, then the input method's.
StatsCount charCountAt(const QSqlQuery& q, int first)
{
    StatsCount c = countAt(q, first);
    c.coded = q.value(first + 4).toLongLong();
    c.codeKeys = q.value(first + 5).toLongLong();
    c.longWay = q.value(first + 6).toLongLong();
    return c;
}

} // namespace

QString StatsStore::PathFor(const QString& userName)
{
    return Users::DataFolder(userName) + u"统计.db"_s;
}

StatsStore::StatsStore(const QString& path) : path(path)
{
    static std::atomic<int> counter{0};
    connection = u"keywell-stats-%1"_s.arg(++counter);
}

StatsStore::~StatsStore()
{
    Close();
}

void StatsStore::Close()
{
    if (!db.isValid()) return;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
    open = false;
}

void StatsStore::SetBusyTimeout(int milliseconds)
{
    busyMs = qMax(0, milliseconds);
    if (db.isValid() && db.isOpen()) QSqlQuery(db).exec(u"PRAGMA busy_timeout = %1"_s.arg(busyMs));
}

bool StatsStore::fail(const QString& what, const QString& detail, bool damagedFile)
{
    error = detail.isEmpty() ? what : what + u"\n"_s + detail;
    damaged = damagedFile;
    Close();
    return false;
}

bool StatsStore::Open()
{
    if (open) return true;
    error.clear();
    damaged = false;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(u"学习统计文件“%1”不是一个文件。"_s.arg(QDir::toNativeSeparators(path)), {});
    if (!QDir().mkpath(info.absolutePath()))
        return fail(u"无法创建文件夹“%1”。"_s.arg(QDir::toNativeSeparators(info.absolutePath())),
                    {});
    readOnly = false;
    if (!openDatabase()) {
        // A file this program may not write (a read-only disk or file) is
        // still the learner's past: it is shown, and only writes fail.
        if (!info.exists() || writable(path) || damaged) return false;
        const QString why = error;
        readOnly = true;
        if (!openDatabase()) {
            error = why;
            readOnly = false;
            return false;
        }
    }
    if (!readOnly && !migrate()) return false;
    open = true;
    if (!readOnly && !journal && QFileInfo::exists(JournalPath())) mergeJournal();
    return true;
}

QString StatsStore::JournalPath() const
{
    const QFileInfo info(path);
    return info.path() + u'/' + info.completeBaseName() + u"-未保存.db"_s;
}

bool StatsStore::WriteJournal(const QList<StatsBatch>& batches)
{
    StatsStore kept(JournalPath());
    kept.journal = true;
    QList<StatsBatch> copy = batches;
    if (kept.Write(copy)) return true;
    error = kept.Error();
    return false;
}

// The runs of an earlier close that this file refused: rows with this
// file's ids complete their row (or, gone with a file set aside, get a new
// one), rows below zero are new, and the day counts are added. All or
// nothing; a journal that cannot be added stays for the next open.
void StatsStore::mergeJournal()
{
    const QString kept = JournalPath();
    QSqlQuery q(db);
    q.prepare(u"ATTACH DATABASE ? AS j"_s);
    q.addBindValue(kept);
    if (!q.exec()) return;
    const QString columns = u"start_ms, end_ms, day, lesson, category, view_mode, code_type, "
                            u"characters, errors, backspaces, seconds, speed, accuracy, paused_ms, "
                            u"finished"_s;
    // A journal an earlier version left has the same runs, chars and keys.
    bool ok = q.exec(u"PRAGMA j.user_version"_s) && q.next() &&
              q.value(0).toInt() >= TotalsVersion - 1 && q.value(0).toInt() <= SchemaVersion;
    q.finish();
    if (ok) ok = q.exec(u"BEGIN IMMEDIATE"_s);
    if (ok) {
        ok = q.exec(u"UPDATE runs SET (%1) = (SELECT %1 FROM j.runs AS k WHERE k.id = runs.id) "
                    u"WHERE id IN (SELECT id FROM j.runs WHERE id > 0)"_s.arg(columns)) &&
             q.exec(u"INSERT INTO runs (%1) SELECT %1 FROM j.runs WHERE id < 0 OR id NOT IN "
                    u"(SELECT id FROM main.runs) ORDER BY start_ms, id"_s.arg(columns)) &&
             q.exec(u"INSERT INTO chars (day, ch, typed, missed, timed, total_ms, coded, "
                    u"code_keys, long_way) SELECT day, ch, typed, missed, timed, total_ms, coded, "
                    u"code_keys, long_way FROM j.chars WHERE true ON CONFLICT (day, ch) DO UPDATE "
                    u"SET typed = typed + excluded.typed, missed = missed + excluded.missed, "
                    u"timed = timed + excluded.timed, total_ms = total_ms + excluded.total_ms, "
                    u"coded = coded + excluded.coded, code_keys = code_keys + excluded.code_keys, "
                    u"long_way = long_way + excluded.long_way"_s) &&
             q.exec(u"INSERT INTO keys (day, kind, key, typed, missed, timed, total_ms) "
                    u"SELECT day, kind, key, typed, missed, timed, total_ms FROM j.keys "
                    u"WHERE true ON CONFLICT (day, kind, key) DO UPDATE SET "
                    u"typed = typed + excluded.typed, missed = missed + excluded.missed, "
                    u"timed = timed + excluded.timed, total_ms = total_ms + excluded.total_ms"_s) &&
             q.exec(u"COMMIT"_s);
        if (!ok) QSqlQuery(db).exec(u"ROLLBACK"_s);
    }
    q.finish();
    QSqlQuery(db).exec(u"DETACH DATABASE j"_s);
    if (!ok) return;
    // Its runs are in this file now.
    for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
        QFile::remove(kept + suffix);
}

bool StatsStore::openDatabase()
{
    db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
    if (!db.isValid()) return fail(u"找不到 SQLite 数据库驱动，无法保存学习统计。"_s, {});
    // Never wait on a lock unless told: the keystroke that turned a page
    // would wait too.
    QString options = u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(busyMs);
    if (readOnly) {
        // Immutable: no lock and no log to make, which a read-only place
        // refuses; nothing else can be writing a file this program may not.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           u"?immutable=1"_s);
        options += u";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s;
    } else {
        db.setDatabaseName(path);
    }
    db.setConnectOptions(options);
    const QString shown = QDir::toNativeSeparators(path);
    if (!db.open()) return fail(u"无法打开学习统计文件“%1”。"_s.arg(shown), codeOf(db.lastError()));

    QSqlQuery q(db);
    // One holder of the file at a time, from the first read on.
    bool ok = readOnly || q.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s);
    // Nothing is changed in a file that is not ours, or not yet ours: no
    // tables and no version, or our tables at a version this program knows.
    int version = -1, tables = -1;
    if (ok) ok = q.exec(u"PRAGMA user_version"_s) && q.next();
    if (ok) version = q.value(0).toInt();
    if (ok) ok = q.exec(u"SELECT COUNT(*) FROM sqlite_master"_s) && q.next();
    if (ok) tables = q.value(0).toInt();
    // The write-ahead log keeps every committed transaction through a crash;
    // with the lock held there is no shared index file beside it.
    if (ok && !readOnly && version <= SchemaVersion && (version > 0 || tables == 0))
        ok = q.exec(u"PRAGMA journal_mode = WAL"_s) && q.next() &&
             q.value(0).toString() == u"wal"_s && q.exec(u"PRAGMA synchronous = NORMAL"_s);
    if (!ok) {
        const QSqlError e = q.lastError();
        const int code = resultCode(e);
        if (code == Busy || code == Locked)
            return fail(u"学习统计文件“%1”正被另一个程序使用。"_s.arg(shown), {});
        if (code == NotADatabase || code == Corrupt)
            return fail(u"学习统计文件“%1”已损坏或不是统计文件，它保持原样。"_s.arg(shown),
                        codeOf(e), true);
        return fail(u"无法打开学习统计文件“%1”。"_s.arg(shown), codeOf(e));
    }
    if (version > SchemaVersion)
        return fail(u"学习统计文件“%1”由更新版本的程序写成，它保持原样。"_s.arg(shown), {});
    if (version == 0 && tables != 0)
        return fail(u"学习统计文件“%1”已损坏或不是统计文件，它保持原样。"_s.arg(shown), {}, true);
    // Nothing can be upgraded where nothing can be written; a file of the
    // version before the kept totals is read from its rows.
    schema = version;
    if (readOnly && version < TotalsVersion - 1)
        return fail(u"学习统计文件“%1”是只读的，又是旧版本的程序写成的，无法读取。"_s.arg(shown),
                    {});
    return true;
}

bool StatsStore::migrate()
{
    const QString shown = QDir::toNativeSeparators(path);
    QSqlQuery q(db);
    // The write lock is taken here, and kept while the file is open.
    if (!q.exec(u"BEGIN EXCLUSIVE"_s)) {
        const int code = resultCode(q.lastError());
        if (code == Busy || code == Locked)
            return fail(u"学习统计文件“%1”正被另一个程序使用。"_s.arg(shown), {});
        return fail(u"学习统计文件“%1”已损坏或不是统计文件，它保持原样。"_s.arg(shown),
                    codeOf(q.lastError()), true);
    }
    int version = -1;
    if (q.exec(u"PRAGMA user_version"_s) && q.next()) version = q.value(0).toInt();
    q.finish();
    bool ok = version >= 0 && version <= SchemaVersion;
    for (int v = version; ok && v >= 0 && v < SchemaVersion; ++v) {
        const QStringList statements =
            QString::fromUtf8(Steps[v]).split(u";\n"_s, Qt::SkipEmptyParts);
        for (const QString& statement : statements)
            if (ok && !statement.trimmed().isEmpty()) ok = q.exec(statement);
        if (ok) ok = q.exec(u"PRAGMA user_version = %1"_s.arg(v + 1));
    }
    if (ok) ok = q.exec(u"COMMIT"_s);
    if (ok) schema = SchemaVersion;
    if (!ok) {
        const QString detail = codeOf(q.lastError());
        QSqlQuery(db).exec(u"ROLLBACK"_s);
        return fail(u"学习统计文件“%1”已损坏或不是统计文件，它保持原样。"_s.arg(shown), detail,
                    true);
    }
    return true;
}

namespace {

// A run's columns from start_ms to finished, in the table's order.
void bindRunFields(QSqlQuery& q, const StatsRun& r, const QString& day)
{
    q.addBindValue(r.start.toMSecsSinceEpoch());
    q.addBindValue(r.end.toMSecsSinceEpoch());
    q.addBindValue(day);
    q.addBindValue(r.lesson);
    q.addBindValue(r.category);
    q.addBindValue(r.viewMode);
    q.addBindValue(int(r.codeType));
    q.addBindValue(r.characters);
    q.addBindValue(r.errors);
    q.addBindValue(r.backspaces);
    q.addBindValue(r.seconds);
    q.addBindValue(r.speed);
    q.addBindValue(r.accuracy);
    q.addBindValue(r.pausedMs);
    q.addBindValue(r.completed ? 2 : r.finished ? 1 : 0);
}

} // namespace

bool StatsStore::bindRun(QSqlQuery& q, const StatsRun& r, const QString& day, bool insert)
{
    if (insert) {
        q.prepare(u"INSERT INTO runs (start_ms, end_ms, day, lesson, category, view_mode, "
                  u"code_type, characters, errors, backspaces, seconds, speed, accuracy, "
                  u"paused_ms, finished) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    } else {
        q.prepare(u"UPDATE runs SET start_ms = ?, end_ms = ?, day = ?, lesson = ?, category = ?, "
                  u"view_mode = ?, code_type = ?, characters = ?, errors = ?, backspaces = ?, "
                  u"seconds = ?, speed = ?, accuracy = ?, paused_ms = ?, finished = ? "
                  u"WHERE id = ?"_s);
    }
    bindRunFields(q, r, day);
    if (!insert) q.addBindValue(r.id);
    return q.exec();
}

// A run in a journal: under the other file's id, or below zero when it has
// none there yet.
bool StatsStore::journalRun(QSqlQuery& q, const StatsRun& r, const QString& day)
{
    qint64 id = r.id;
    if (id <= 0) {
        if (!q.exec(u"SELECT MIN(0, COALESCE(MIN(id), 0)) - 1 FROM runs"_s) || !q.next())
            return false;
        id = q.value(0).toLongLong();
        q.finish();
    }
    q.prepare(u"INSERT OR REPLACE INTO runs (id, start_ms, end_ms, day, lesson, category, "
              u"view_mode, code_type, characters, errors, backspaces, seconds, speed, accuracy, "
              u"paused_ms, finished) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    q.addBindValue(id);
    bindRunFields(q, r, day);
    return q.exec();
}

bool StatsStore::writeBatch(StatsBatch& batch, QString& detail)
{
    StatsRun& r = batch.run;
    const QString day = r.start.date().toString(DayFormat);
    QSqlQuery q(db);
    if (journal) {
        if (!journalRun(q, r, day)) {
            detail = codeOf(q.lastError());
            return false;
        }
        return writeCounts(q, batch, day, detail);
    }
    bool insert = r.id == 0;
    if (!bindRun(q, r, day, insert)) {
        detail = codeOf(q.lastError());
        return false;
    }
    // A run whose row went with a file set aside gets a row in the new one.
    if (!insert && renewed && q.numRowsAffected() == 0) {
        insert = true;
        if (!bindRun(q, r, day, insert)) {
            detail = codeOf(q.lastError());
            return false;
        }
    }
    if (!insert && q.numRowsAffected() != 1) {
        detail = u"（练习记录 %1 已不在文件中）"_s.arg(r.id);
        return false;
    }
    if (insert) r.id = q.lastInsertId().toLongLong();
    return writeCounts(q, batch, day, detail);
}

bool StatsStore::writeCounts(QSqlQuery& q, const StatsBatch& batch, const QString& day,
                             QString& detail)
{
    if (!batch.chars.isEmpty()) {
        q.prepare(u"INSERT INTO chars (day, ch, typed, missed, timed, total_ms, coded, code_keys, "
                  u"long_way) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (day, ch) DO UPDATE "
                  u"SET typed = typed + excluded.typed, missed = missed + excluded.missed, "
                  u"timed = timed + excluded.timed, total_ms = total_ms + excluded.total_ms, "
                  u"coded = coded + excluded.coded, code_keys = code_keys + excluded.code_keys, "
                  u"long_way = long_way + excluded.long_way"_s);
        for (auto it = batch.chars.cbegin(); it != batch.chars.cend(); ++it) {
            q.addBindValue(day);
            q.addBindValue(int(it.key()));
            q.addBindValue(it->typed);
            q.addBindValue(it->missed);
            q.addBindValue(it->timed);
            q.addBindValue(it->totalMs);
            q.addBindValue(it->coded);
            q.addBindValue(it->codeKeys);
            q.addBindValue(it->longWay);
            if (!q.exec()) {
                detail = codeOf(q.lastError());
                return false;
            }
        }
    }
    if (!batch.keys.isEmpty()) {
        q.prepare(u"INSERT INTO keys (day, kind, key, typed, missed, timed, total_ms) "
                  u"VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (day, kind, key) DO UPDATE SET "
                  u"typed = typed + excluded.typed, missed = missed + excluded.missed, "
                  u"timed = timed + excluded.timed, total_ms = total_ms + excluded.total_ms"_s);
        for (auto it = batch.keys.cbegin(); it != batch.keys.cend(); ++it) {
            q.addBindValue(day);
            q.addBindValue(int(it.key() >> 16));
            q.addBindValue(int(it.key() & 0xffff));
            q.addBindValue(it->typed);
            q.addBindValue(it->missed);
            q.addBindValue(it->timed);
            q.addBindValue(it->totalMs);
            if (!q.exec()) {
                detail = codeOf(q.lastError());
                return false;
            }
        }
    }
    return true;
}

bool StatsStore::Write(QList<StatsBatch>& batches)
{
    if (batches.isEmpty()) return true;
    if (!Open()) return false;
    if (readOnly) {
        error = u"学习统计文件“%1”是只读的，新的练习记录无法写入。"_s.arg(
            QDir::toNativeSeparators(path));
        return false;
    }
    QList<qint64> ids;
    for (const StatsBatch& b : batches)
        ids.append(b.run.id);
    QSqlQuery begin(db);
    bool ok = begin.exec(u"BEGIN IMMEDIATE"_s);
    QString detail = ok ? QString() : codeOf(begin.lastError());
    if (ok) {
        for (StatsBatch& b : batches)
            if (ok) ok = writeBatch(b, detail);
        if (ok && beforeCommit) beforeCommit();
        QSqlQuery commit(db);
        if (ok && !commit.exec(u"COMMIT"_s)) {
            ok = false;
            detail = codeOf(commit.lastError());
        }
    }
    if (ok) return true;
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    // Rows that were rolled back have no id.
    for (qsizetype i = 0; i < batches.size(); ++i)
        batches[i].run.id = ids[i];
    error = u"无法写入学习统计文件“%1”。"_s.arg(QDir::toNativeSeparators(path));
    if (!detail.isEmpty()) error += u"\n"_s + detail;
    damaged = false;
    return false;
}

bool StatsStore::startRead()
{
    if (!Open()) return false;
    error.clear();
    damaged = false;
    return true;
}

bool StatsStore::read(const QString& sql, const QVariantList& values,
                      const std::function<void(const QSqlQuery&)>& row)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (ok) ok = q.exec();
    while (ok && q.next())
        row(q);
    // next() ends the rows and fails alike; only a failure leaves an error.
    if (ok && !q.lastError().isValid()) return true;
    const QSqlError e = q.lastError();
    const QString shown = QDir::toNativeSeparators(path);
    const int code = resultCode(e);
    if (code == Busy || code == Locked) {
        error = u"学习统计文件“%1”正被另一个程序使用。"_s.arg(shown);
    } else if (code == Corrupt || code == NotADatabase) {
        error = u"学习统计文件“%1”已损坏，有些记录读不出来。"_s.arg(shown);
        damaged = true;
    } else {
        error = u"无法读取学习统计文件“%1”。"_s.arg(shown);
    }
    if (const QString code = codeOf(e); !code.isEmpty()) error += u"\n"_s + code;
    return false;
}

bool StatsStore::HasRuns()
{
    if (!startRead()) return false;
    bool any = false;
    read(u"SELECT EXISTS (SELECT 1 FROM runs)"_s, {},
         [&any](const QSqlQuery& q) { any = q.value(0).toBool(); });
    return any;
}

QList<StatsPeriod> StatsStore::Days(QDate from)
{
    QList<StatsPeriod> days;
    if (!startRead()) return days;
    const auto period = [&days](const QSqlQuery& q) {
        StatsPeriod d;
        d.first = QDate::fromString(q.value(0).toString(), DayFormat);
        d.runs = q.value(1).toInt();
        d.characters = q.value(2).toLongLong();
        d.right = q.value(3).toLongLong();
        d.timedRight = q.value(4).toLongLong();
        d.seconds = q.value(5).toLongLong();
        d.coded = q.value(6).toLongLong();
        d.codeKeys = q.value(7).toLongLong();
        days.append(d);
    };
    if (HasTotals()) {
        read(u"SELECT day, runs, characters, right_chars, timed_right, seconds, coded, code_keys "
             u"FROM days WHERE day >= ? AND runs > 0 ORDER BY day"_s,
             {dayFrom(from)}, period);
        return days;
    }
    const bool runsRead =
        read(u"SELECT day, COUNT(*), SUM(characters), SUM(characters - errors), "
             u"SUM(CASE WHEN seconds > 0 THEN characters - errors ELSE 0 END), SUM(seconds), 0, 0 "
             u"FROM runs WHERE day >= ? GROUP BY day ORDER BY day"_s,
             {dayFrom(from)}, period);
    if (!runsRead) return days;
    // The input method's keys, from the characters of the same days.
    qsizetype at = 0;
    read(u"SELECT day, SUM(coded), SUM(code_keys) FROM chars WHERE day >= ? AND coded > 0 "
         u"GROUP BY day ORDER BY day"_s,
         {dayFrom(from)}, [&days, &at](const QSqlQuery& q) {
             const QDate day = QDate::fromString(q.value(0).toString(), DayFormat);
             while (at < days.size() && days[at].first < day)
                 ++at;
             if (at == days.size() || days[at].first != day) return;
             days[at].coded = q.value(1).toLongLong();
             days[at].codeKeys = q.value(2).toLongLong();
         });
    return days;
}

QList<StatsCharRow> StatsStore::Chars(QDate from)
{
    QList<StatsCharRow> rows;
    if (!startRead()) return rows;
    const auto row = [&rows](const QSqlQuery& q) {
        rows.append(StatsCharRow{char16_t(q.value(0).toInt()), charCountAt(q, 1)});
    };
    if (!from.isValid() && HasTotals()) {
        read(u"SELECT ch, typed, missed, timed, total_ms, coded, code_keys, long_way "
             u"FROM char_totals ORDER BY ch"_s,
             {}, row);
        return rows;
    }
    read(u"SELECT ch, SUM(typed), SUM(missed), SUM(timed), SUM(total_ms), SUM(coded), "
         u"SUM(code_keys), SUM(long_way) FROM chars WHERE day >= ? GROUP BY ch ORDER BY ch"_s,
         {dayFrom(from)}, row);
    return rows;
}

std::optional<StatsCheckpoint> StatsStore::Checkpoint(const QString& name)
{
    std::optional<StatsCheckpoint> kept;
    if (!startRead() || !HasTotals()) return kept;
    read(u"SELECT through, state FROM checkpoints WHERE name = ?"_s, {name},
         [&kept](const QSqlQuery& q) {
             kept = StatsCheckpoint{QDate::fromString(q.value(0).toString(), DayFormat),
                                    q.value(1).toByteArray()};
         });
    if (kept && !kept->through.isValid()) kept.reset();
    return kept;
}

bool StatsStore::SaveCheckpoint(const QString& name, const StatsCheckpoint& checkpoint)
{
    if (!Open() || readOnly || !HasTotals() || !checkpoint.through.isValid()) return false;
    QSqlQuery q(db);
    q.prepare(u"INSERT OR REPLACE INTO checkpoints (name, through, state) VALUES (?, ?, ?)"_s);
    q.addBindValue(name);
    q.addBindValue(checkpoint.through.toString(DayFormat));
    q.addBindValue(checkpoint.state);
    return q.exec();
}

QList<StatsCharDay> StatsStore::CharDays(QDate from)
{
    QList<StatsCharDay> rows;
    if (!startRead()) return rows;
    // Rows come a day at a time: each day's text is read once.
    QString dayText;
    QDate day;
    read(u"SELECT day, ch, typed, missed, timed, total_ms, coded, code_keys, long_way "
         u"FROM chars WHERE day >= ? ORDER BY day, ch"_s,
         {dayFrom(from)}, [&](const QSqlQuery& q) {
             const QString text = q.value(0).toString();
             if (text != dayText) {
                 dayText = text;
                 day = QDate::fromString(text, DayFormat);
             }
             rows.append(StatsCharDay{day, char16_t(q.value(1).toInt()), charCountAt(q, 2)});
         });
    return rows;
}

QList<StatsKeyRow> StatsStore::Keys(QDate from)
{
    QList<StatsKeyRow> rows;
    if (!startRead()) return rows;
    const auto row = [&rows](const QSqlQuery& q) {
        rows.append(StatsKeyRow{q.value(0).toInt(), char16_t(q.value(1).toInt()), countAt(q, 2)});
    };
    if (!from.isValid() && HasTotals()) {
        read(u"SELECT kind, key, typed, missed, timed, total_ms FROM key_totals "
             u"ORDER BY kind, key"_s,
             {}, row);
        return rows;
    }
    read(u"SELECT kind, key, SUM(typed), SUM(missed), SUM(timed), SUM(total_ms) FROM keys "
         u"WHERE day >= ? GROUP BY kind, key ORDER BY kind, key"_s,
         {dayFrom(from)}, row);
    return rows;
}

namespace {

const QString RunColumns = u"id, start_ms, end_ms, lesson, category, view_mode, code_type, "
                           u"characters, errors, backspaces, seconds, speed, accuracy, paused_ms, "
                           u"finished"_s;

// Times in the system's zone through QTimeZone, which reads the zone once:
// local time through the C library looks at /etc/localtime again for each
// time, which made most of an export of years of runs.
StatsRun runAt(const QSqlQuery& q, const QTimeZone& zone)
{
    StatsRun r;
    r.id = q.value(0).toLongLong();
    r.start = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), zone);
    r.end = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong(), zone);
    r.lesson = q.value(3).toString();
    r.category = q.value(4).toInt();
    r.viewMode = q.value(5).toInt();
    r.codeType = CodeType(q.value(6).toInt());
    r.characters = q.value(7).toLongLong();
    r.errors = q.value(8).toLongLong();
    r.backspaces = q.value(9).toLongLong();
    r.seconds = q.value(10).toInt();
    r.speed = q.value(11).toInt();
    r.accuracy = q.value(12).toDouble();
    r.pausedMs = q.value(13).toLongLong();
    r.finished = q.value(14).toInt() != 0;
    r.completed = q.value(14).toInt() == 2;
    return r;
}

} // namespace

QList<StatsRun> StatsStore::Runs(QDate from)
{
    QList<StatsRun> runs;
    if (!startRead()) return runs;
    read(u"SELECT %1 FROM runs WHERE day >= ? ORDER BY start_ms, id"_s.arg(RunColumns),
         {dayFrom(from)}, [&runs, zone = QTimeZone::systemTimeZone()](const QSqlQuery& q) {
             runs.append(runAt(q, zone));
         });
    return runs;
}

QList<StatsRun> StatsStore::Runs(QDate from, int limit, const StatsRun* after)
{
    QList<StatsRun> runs;
    if (!startRead()) return runs;
    const qint64 startMs = after ? after->start.toMSecsSinceEpoch() : Q_INT64_C(-1) << 62;
    const qint64 id = after ? after->id : 0;
    // In the order of the start's index, so that each piece reads only its
    // own rows (the day's index would sort every run of the range first).
    read(u"SELECT %1 FROM runs WHERE +day >= ? AND (start_ms > ? OR (start_ms = ? AND id > ?)) "
         u"ORDER BY start_ms, id LIMIT ?"_s.arg(RunColumns),
         {dayFrom(from), startMs, startMs, id, qMax(1, limit)},
         [&runs, zone = QTimeZone::systemTimeZone()](const QSqlQuery& q) {
             runs.append(runAt(q, zone));
         });
    return runs;
}

qint64 StatsStore::RunCount(QDate from)
{
    qint64 count = 0;
    if (!startRead()) return count;
    read(HasTotals() ? u"SELECT SUM(runs) FROM days WHERE day >= ?"_s
                     : u"SELECT COUNT(*) FROM runs WHERE day >= ?"_s,
         {dayFrom(from)}, [&count](const QSqlQuery& q) { count = q.value(0).toLongLong(); });
    return count;
}

QString StatsStore::AsidePath(const QDateTime& now) const
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
    const QString stem = info.absolutePath() + u"/"_s + info.completeBaseName() + u"-已损坏-"_s +
                         now.toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = stem + suffix;
    for (int n = 2; taken(aside) || taken(aside + u"-wal"_s) || taken(aside + u"-journal"_s); ++n)
        aside = stem + u"-%1"_s.arg(n) + suffix;
    return aside;
}

bool StatsStore::SetAside(const QString& aside)
{
    // Closing writes the log back into the file; what is left goes with it.
    Close();
    const auto move = [](const QString& from, const QString& to) {
        // Never over a file already there.
        return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                           QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0
                   ? 0
                   : errno;
    };
    const QStringList sides = {u"-wal"_s, u"-journal"_s};
    QStringList moved;
    int code = 0;
    // The log first: a new file must never find the old file's log beside it.
    for (const QString& side : sides) {
        if (code != 0 || !taken(path + side)) continue;
        code = move(path + side, aside + side);
        if (code == 0) moved << side;
    }
    if (code == 0) code = move(path, aside);
    if (code == 0) {
        error.clear();
        damaged = false;
        renewed = true;
        return true;
    }
    for (const QString& side : std::as_const(moved))
        move(aside + side, path + side);
    WriteError why;
    why.code = code;
    error = u"无法把学习统计文件“%1”改名为“%2”：%3。它保持原样。"_s.arg(
        QDir::toNativeSeparators(path), QFileInfo(aside).fileName(), why.Reason());
    return false;
}
