#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/usr/bin/env bash\n" + body) < 0)
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

// run.sh on its own: a copy beside a stand-in set-up step and program, so
// that what it prints and starts is checked without building anything.
class TestRunScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysWhatHappens_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QByteArray>("program"); // empty: not built
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("built") << QByteArray("echo set-up ran\n")
                               << QByteArray("echo \"keywell $*\"\n") << 0
                               << u"set-up ran\nStarting build/app/keywell\nkeywell --flag\n"_s
                               << QString();
        QTest::newRow("program missing")
            << QByteArray("echo set-up ran\n") << QByteArray() << 1 << u"set-up ran\n"_s
            << u"run.sh: the build finished but build/app/keywell is missing; see the build "
               "output above.\n"_s;
        QTest::newRow("set-up failed") << QByteArray("exit 3\n") << QByteArray("echo started\n")
                                       << 3 << QString() << QString();
    }

    void saysWhatHappens()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QByteArray, program);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        QVERIFY(
            QFile::copy(QStringLiteral(KEYWELL_SOURCE_DIR "run.sh"), root.filePath(u"run.sh"_s)));
        QVERIFY(root.mkpath(u"scripts"_s));
        QVERIFY(writeScript(root.filePath(u"scripts/setup.sh"_s), setup));
        if (!program.isEmpty()) {
            QVERIFY(root.mkpath(u"build/app"_s));
            QVERIFY(writeScript(root.filePath(u"build/app/keywell"_s), program));
        }
        QProcess p;
        // Started from elsewhere: the script finds its own folder.
        p.setWorkingDirectory(QDir::tempPath());
        p.start(u"bash"_s, {root.filePath(u"run.sh"_s), u"--flag"_s});
        QVERIFY(p.waitForFinished(30000));
        QTEST(p.exitCode(), "exitCode");
        QTEST(QString::fromUtf8(p.readAllStandardOutput()), "out");
        QTEST(QString::fromUtf8(p.readAllStandardError()), "err");
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
