#include "common/inifile.h"
#include "keywellprocess.h"
#include "lessons/lessontext.h"

#include <QStandardPaths>
#include <QThread>

// A learner signs in, types the first characters of the default lesson and
// closes: the place is saved in the user's settings.
class TstTyping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void typeTheDefaultLessonAndClose();

private:
    QString xdo(const QStringList& args);
    QString waitForWindow(const QString& pattern, int ms = 60000);

    QProcess xvfb;
    QString display;
    QTemporaryDir runtime;
};

void TstTyping::initTestCase()
{
    const QString server = QStandardPaths::findExecutable(u"Xvfb"_qs);
    if (server.isEmpty() || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        QSKIP("needs Xvfb and xdotool (Debian packages xvfb, xdotool)");
    xvfb.start(server, {u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"1280x1024x24"_qs,
                        u"-nolisten"_qs, u"tcp"_qs});
    QVERIFY(xvfb.waitForStarted());
    QDeadlineTimer deadline(20000);
    while (!xvfb.canReadLine() && !deadline.hasExpired())
        xvfb.waitForReadyRead(100);
    const QByteArray number = xvfb.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb gave no display");
    display = u':' + QString::fromLatin1(number);
}

void TstTyping::cleanupTestCase()
{
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
}

QString TstTyping::xdo(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, display);
    p.setProcessEnvironment(env);
    p.start(u"xdotool"_qs, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString TstTyping::waitForWindow(const QString& pattern, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const QString found = xdo({u"search"_qs, u"--onlyvisible"_qs, u"--name"_qs, pattern});
        if (!found.isEmpty()) return found.section(u'\n', 0, 0);
        QThread::msleep(100);
    }
    return {};
}

void TstTyping::typeTheDefaultLessonAndClose()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    const QString lesson = u"Data/中文测试/如何使用.txt"_qs;
    QVERIFY(QDir(folder.Path()).mkpath(u"Data/中文测试"_qs));
    QVERIFY(QFile::copy(QString::fromUtf8(KEYWELL_APP_DIR) + lesson, folder.Path(lesson)));

    QFile file(folder.Path(lesson));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text, encoding;
    QVERIFY(ReadLessonText(file, quint32(file.size()), false, text, encoding));
    const QString first = text.left(3);
    QVERIFY(!first.contains(u'\r') && !first.contains(u'\n'));

    QProcessEnvironment env = KeywellProcess::Environment(runtime.path());
    env.insert(u"DISPLAY"_qs, display);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.remove(u"WAYLAND_DISPLAY"_qs);
    {
        KeywellProcess keywell(folder, env);
        const QString dialog = waitForWindow(u"^青禾键苑 - 用户登录$"_qs);
        QVERIFY(!dialog.isEmpty());
        xdo({u"windowfocus"_qs, u"--sync"_qs, dialog});
        xdo({u"type"_qs, u"--delay"_qs, u"20"_qs, u"amy"_qs});
        xdo({u"key"_qs, u"Return"_qs});

        const QString window = waitForWindow(u"^青禾键苑 - \\[ amy \\] - 如何使用.txt$"_qs);
        QVERIFY(!window.isEmpty());
        xdo({u"windowfocus"_qs, u"--sync"_qs, window});
        QThread::msleep(300);
        // The test opens on a random page; Home goes to the first before typing.
        xdo({u"key"_qs, u"Home"_qs});
        QThread::msleep(300);
        xdo({u"type"_qs, u"--delay"_qs, u"80"_qs, first + u'x'});
        QThread::msleep(300);
        xdo({u"key"_qs, u"BackSpace"_qs});
        QThread::msleep(300);
        xdo({u"key"_qs, u"ctrl+x"_qs});
        QVERIFY(keywell.Finish());
        QCOMPARE(keywell.Process().exitCode(), 0);
    }
    const QString tcfg = folder.Path(u"Users/amy.tcfg"_qs);
    QCOMPARE(IniFile::ReadString(tcfg, u"ItemInfo", u"FileName", {}),
             u"Data\\中文测试\\如何使用.txt"_qs);
    QCOMPARE(IniFile::ReadString(tcfg, u"TestExercise", u"CharOffset", {}), u"3"_qs);
    QCOMPARE(IniFile::ReadString(tcfg, u"TestExercise", u"CurPage", {}), u"0"_qs);
}

QTEST_GUILESS_MAIN(TstTyping)
#include "tst_typing.moc"
