#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

// The sqlite3 shell holding the file in an exclusive transaction, as a
// learner or a backup tool might; it lets go when it quits.
class SqliteShell
{
public:
    // Holds the file until Release, or for holdMs and then quits by itself.
    bool Hold(const QString& file, int holdMs = -1)
    {
        const QString shell = QStandardPaths::findExecutable(u"sqlite3"_s);
        if (shell.isEmpty()) return false;
        // -bail: a lock it cannot take ends it, and it says nothing of holding.
        process.start(shell, {u"-batch"_s, u"-bail"_s, file});
        if (!process.waitForStarted()) return false;
        QByteArray script = "BEGIN EXCLUSIVE;\nSELECT 'held';\n";
        if (holdMs >= 0)
            script += ".shell sleep " + QByteArray::number(holdMs / 1000.0) + "\n.quit\n";
        process.write(script);
        QByteArray said;
        return QTest::qWaitFor(
                   [&] {
                       said += process.readAllStandardOutput();
                       return said.contains("held") || process.state() == QProcess::NotRunning;
                   },
                   20000) &&
               said.contains("held");
    }
    bool Release()
    {
        process.write(".quit\n");
        process.closeWriteChannel();
        return process.waitForFinished(20000) && process.exitCode() == 0;
    }
    ~SqliteShell()
    {
        if (process.state() != QProcess::NotRunning) Release();
    }

    QProcess process;
};
