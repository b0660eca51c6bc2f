#pragma once

// Runs copies of the real keywell program for the start-up tests: each test
// gets its own program folder (a copy of the build's, in a temporary
// folder), its own runtime folder and a home of the test process's own, so
// no other copy, no shared file of the build and nothing of the real home
// is touched.

#include "support/privatehome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class KeywellFolder
{
public:
    // What is copied from the build's program folder.
    static QStringList DefaultFiles()
    {
        return {u"keywell"_s,      u"keywell-statistics.so"_s, u"keywell-sound.so"_s,
                u"winwb86U.dat"_s, u"winwb98U.dat"_s,          u"winqpU.dat"_s};
    }

    explicit KeywellFolder(const QStringList& files = DefaultFiles())
    {
        const QString from = QString::fromUtf8(KEYWELL_APP_DIR);
        for (const QString& file : files) {
            if (!QFile::copy(from + file, Path(file))) ok = false;
        }
        QFile::setPermissions(Path(u"keywell"_s), QFile::permissions(from + u"keywell"_s));
    }

    bool IsValid() const { return dir.isValid() && ok; }
    QString Path(const QString& relative = {}) const { return dir.path() + u'/' + relative; }

    // Breaks the Wubi 98 dictionary behind a good header: its first entry's
    // key offset points into the header.
    bool DamageWubi98Entries() const
    {
        QFile wubi98(Path(u"winwb98U.dat"_s));
        return wubi98.open(QIODevice::ReadWrite) && wubi98.seek(84) &&
               wubi98.write(QByteArray("\x10\0\0\0", 4)) == 4;
    }

private:
    QTemporaryDir dir;
    bool ok = true;
};

class KeywellProcess
{
public:
    // The environment every copy of one test shares: the same session.
    static QProcessEnvironment Environment(const QString& runtimeDir)
    {
        static QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        UsePrivateHome(env, home.path());
        env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
        env.insert(u"KEYWELL_MESSAGES_TO_STDERR"_s, u"1"_s);
        return env;
    }

    KeywellProcess(const KeywellFolder& folder, const QProcessEnvironment& env)
        : KeywellProcess(folder.Path(u"keywell"_s), env)
    {
    }

    // Any keywell program, an installed one for instance.
    KeywellProcess(const QString& program, const QProcessEnvironment& env)
        : KeywellProcess(program, {}, env)
    {
    }

    // A program that starts keywell, with its arguments.
    KeywellProcess(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        // The test hook writes to stderr; read both as one stream.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(QFileInfo(program).path());
        process.start(program, arguments);
    }

    ~KeywellProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess& Process() { return process; }

    // Waits for one line of output (the test hook's messages).
    bool WaitForLine(const QByteArray& line, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (true) {
            while (process.canReadLine()) {
                const QByteArray got = process.readLine().trimmed();
                seen << got;
                if (got == line) return true;
            }
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning) break;
            process.waitForReadyRead(50);
        }
        qWarning() << "waited for" << line << "and saw" << seen;
        return false;
    }

    bool Finish(int ms = 20000)
    {
        const bool done = process.waitForFinished(ms);
        while (process.canReadLine())
            seen << process.readLine().trimmed();
        seen << process.readAll().split('\n');
        return done;
    }

    // The messages the program showed, as the test hook printed them.
    QList<QByteArray> Messages() const
    {
        QList<QByteArray> out;
        for (const QByteArray& line : seen)
            if (line.startsWith("message: ")) out << line.mid(9);
        return out;
    }

private:
    QProcess process;
    QList<QByteArray> seen;
};
