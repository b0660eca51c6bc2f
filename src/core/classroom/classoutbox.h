#pragma once

#include "stats/statsfigures.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A run waiting to go to the class server, with all its counts.
struct ClassRun
{
    QString key; // the run's idempotent key on the server
    QString className;
    StatsRun run;
    QHash<char16_t, StatsCount> chars;
    QHash<quint32, StatsCount> keys; // by StatsKeyId
};

// The runs a learner has typed that the class server has not taken yet: an
// SQLite file in the learner's folder, beside the statistics. A run enters
// when the statistics write it first and gathers its counts over its later
// writes; it is ready to send once finished, or once the program that typed
// it has gone (a run it never finished). A run leaves only after the server
// has it, so a crash between the two sends it again, under the same key.
// One object per thread: the program queues on one, the sender reads and
// removes on another.
class ClassOutbox final
{
public:
    // Users/<name>/班级待发送.db
    static QString PathFor(const QString& userName);

    // owner tells this program's runs from those of one that has gone.
    ClassOutbox(const QString& path, const QString& owner);
    ~ClassOutbox();
    ClassOutbox(const ClassOutbox&) = delete;
    ClassOutbox& operator=(const ClassOutbox&) = delete;

    QString Error() const { return error; }

    // Takes what one write of the statistics added (the runs carry their
    // ids in the statistics file; a finished run kept for the file's next
    // open may have none). False with Error(), nothing taken, when the file
    // cannot be written.
    bool Add(const QList<StatsBatch>& written, const QString& className);
    // Up to `limit` runs ready to send, oldest first.
    QList<ClassRun> Ready(int limit);
    bool Remove(const QString& key);
    // Every run in the file, ready or not; -1 when it cannot be read.
    int Count();

private:
    bool open();
    bool fail(const QString& what, const QString& detail);

    QString path;
    QString owner;
    QString connection;
    QSqlDatabase db;
    bool isOpen = false;
    QString error;
};
