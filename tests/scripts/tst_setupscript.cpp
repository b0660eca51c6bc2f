#include "support/filebytes.h"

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

// scripts/setup.sh on its own, with stand-ins for the package step and for
// cmake: one line per stage, the tools' output in build/setup.log, and a
// failing stage shown with the end of the log and where the rest is.
class TestSetupScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneLinePerStage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("packages"); // the stand-in install-packages.sh
        QTest::addColumn<QByteArray>("cmake");    // the stand-in cmake
        QTest::addColumn<bool>("configured");     // build/CMakeCache.txt is there
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("lastError"); // the last line on stderr
        QTest::addColumn<QString>("shown");     // a line on stderr from the log
        const QByteArray quiet = "echo installed nothing\n";
        const QByteArray cmake = "echo \"ran cmake $*\"\n";
        const QString failed = u"setup.sh: %1 failed; the whole output is in %2/build/setup.log"_s;
        QTest::newRow("first time")
            << QStringList() << quiet << cmake << false << 0
            << u"Debian packages... ok\nConfiguring... ok\nBuilding... ok\n"_s << QString()
            << QString();
        QTest::newRow("configured before")
            << QStringList() << quiet << cmake << true << 0
            << u"Debian packages... ok\nConfiguring... already done\nBuilding... ok\n"_s
            << QString() << QString();
        // As anyone but root the package step prints the line to run.
        QTest::newRow("packages missing")
            << QStringList()
            << QByteArray("echo 'Some packages are missing. Run this once, then start again:'\n"
                          "echo '  sudo apt-get install -y xvfb'\nexit 1\n")
            << cmake << false << 1 << u"Debian packages... failed\n"_s
            << failed.arg(u"Debian packages"_s) << u"  sudo apt-get install -y xvfb"_s;
        QTest::newRow("configure fails")
            << QStringList() << quiet
            << QByteArray("if [[ $1 == -S ]]; then echo 'CMake Error: no Qt' >&2; exit 2; fi\n")
            << false << 2 << u"Debian packages... ok\nConfiguring... failed\n"_s
            << failed.arg(u"Configuring"_s) << u"CMake Error: no Qt"_s;
        QTest::newRow("build fails")
            << QStringList() << quiet
            << QByteArray("if [[ $1 == --build ]]; then echo 'error: x.cpp'; exit 1; fi\n") << false
            << 1 << u"Debian packages... ok\nConfiguring... ok\nBuilding... failed\n"_s
            << failed.arg(u"Building"_s) << u"error: x.cpp"_s;
        // test.sh also builds the fuzz targets, in their own folder.
        QTest::newRow("with the fuzz targets")
            << QStringList{u"--fuzz"_s} << quiet << cmake << true << 0
            << u"Debian packages... ok\nConfiguring... already done\nBuilding... ok\n"
               u"Configuring the fuzz targets... ok\nBuilding the fuzz targets... ok\n"_s
            << QString() << QString();
        QTest::newRow("fuzz build fails")
            << QStringList{u"--fuzz"_s} << quiet
            << QByteArray("if [[ $2 == build-fuzz && $1 == --build ]]; then echo 'error: asan'; "
                          "exit 1; fi\n")
            << true << 1
            << u"Debian packages... ok\nConfiguring... already done\nBuilding... ok\n"
               u"Configuring the fuzz targets... ok\nBuilding the fuzz targets... failed\n"_s
            << failed.arg(u"Building the fuzz targets"_s) << u"error: asan"_s;
    }

    void oneLinePerStage()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, packages);
        QFETCH(QByteArray, cmake);
        QFETCH(bool, configured);
        QFETCH(QString, lastError);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        QVERIFY(root.mkpath(u"scripts"_s) && root.mkpath(u"bin"_s));
        QVERIFY(QFile::copy(QStringLiteral(KEYWELL_SOURCE_DIR "scripts/setup.sh"),
                            root.filePath(u"scripts/setup.sh"_s)));
        QVERIFY(writeScript(root.filePath(u"scripts/install-packages.sh"_s), packages));
        QVERIFY(writeScript(root.filePath(u"bin/cmake"_s), cmake));
        if (configured) {
            QVERIFY(root.mkpath(u"build"_s));
            QFile cache(root.filePath(u"build/CMakeCache.txt"_s));
            QVERIFY(cache.open(QIODevice::WriteOnly));
        }

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PATH"_s, root.filePath(u"bin"_s) + u':' + env.value(u"PATH"_s));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::tempPath());
        p.start(u"bash"_s, QStringList{root.filePath(u"scripts/setup.sh"_s)} + args);
        QVERIFY(p.waitForFinished(30000));
        QTEST(p.exitCode(), "exitCode");
        QTEST(QString::fromUtf8(p.readAllStandardOutput()), "out");
        const QStringList err =
            QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(err.isEmpty() ? QString() : err.last(),
                 lastError.isEmpty() ? QString() : lastError.arg(root.path()));
        if (!shown.isEmpty()) QVERIFY2(err.contains(shown), qPrintable(err.join(u'\n')));

        // The log keeps what the tools said, stage by stage.
        const QByteArray log = ReadFileBytes(root.filePath(u"build/setup.log"_s));
        QVERIFY2(log.startsWith("== Debian packages: scripts/install-packages.sh "
                                "scripts/packages.txt\n"),
                 log.constData());
        if (!shown.isEmpty()) QVERIFY(log.contains(shown.toUtf8()));
        if (p.exitCode() == 0) {
            QVERIFY(log.contains("ran cmake --build build\n"));
            QCOMPARE(log.contains("ran cmake -S . -B build -G Ninja"), !configured);
            // Only with --fuzz, and then with clang and the sanitizers' option.
            QCOMPARE(log.contains("ran cmake -S . -B build-fuzz -G Ninja "
                                  "-DCMAKE_BUILD_TYPE=RelWithDebInfo "
                                  "-DCMAKE_CXX_COMPILER=clang++-14 -DKEYWELL_FUZZ=ON"),
                     !args.isEmpty());
            QCOMPARE(log.contains("ran cmake --build build-fuzz --target fuzz_targets\n"),
                     !args.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestSetupScript)
#include "tst_setupscript.moc"
