/*
 * Runs a real touch in a temporary folder to show that RunProgram hands an argument over whole and
 * starts the program in the caller's current folder, then checks that it returns false for
 * programs that cannot start.
 */
#include "common/runprogram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRunProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Arguments reach the program as they are: no shell sees them, and the
    // program runs in the caller's current folder.
    void argumentsAreNotInterpreted()
    {
        const QString touch = QStandardPaths::findExecutable(u"touch"_s);
        QVERIFY(!touch.isEmpty());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // No slash in it, so all of this is one valid file name. A shell would split it and leave
        // files such as "injected" behind.
        const QString name = u"a b;touch injected $(touch x) \"q\" 中文.txt"_s;
        const bool started = RunProgram(touch, {name});
        // Restored before the check, because a failing QVERIFY returns at once and would leave the
        // process in the temporary folder.
        QDir::setCurrent(before);
        QVERIFY(started);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(name)), 10000);
        // Gives a stray second file time to appear before the listing must hold exactly one name.
        QTest::qWait(200);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << u"/nonexistent/keywell-no-such-program"_s;
        QTest::newRow("not executable") << QString::fromUtf8(KEYWELL_SOURCE_DIR "README.md");
    }
    void failures()
    {
        QFETCH(QString, program);
        QVERIFY(!RunProgram(program, {u"x"_s}));
    }
};

QTEST_GUILESS_MAIN(TestRunProgram)
#include "tst_runprogram.moc"
