#include "common/capslock.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

// Run with --probe inside an X session, the program prints "on" or "off".
class TestCapsLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offWithoutAnXDisplay()
    {
        // The test itself runs offscreen.
        QVERIFY(!IsCapsLockOn());
    }

    void followsTheLockOfARealXServer()
    {
        if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QSKIP("xvfb-run and xdotool are needed");
        QProcess session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        session.setProcessEnvironment(env);
        session.start(u"xvfb-run"_s,
                      // The server keeps its keyboard state while no client is connected.
                      {u"-a"_s, u"-s"_s, u"-screen 0 640x480x24 -noreset"_s, u"sh"_s, u"-c"_s,
                       u"\"$0\" --probe; xdotool key Caps_Lock; \"$0\" --probe; "
                       u"xdotool key Caps_Lock; \"$0\" --probe"_s,
                       QCoreApplication::applicationFilePath()});
        QVERIFY(session.waitForFinished(60000));
        QCOMPARE(session.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(session.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{u"off"_s, u"on"_s, u"off"_s}));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) {
        QGuiApplication app(argc, argv);
        std::puts(IsCapsLockOn() ? "on" : "off");
        return 0;
    }
    QGuiApplication app(argc, argv);
    TestCapsLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capslock.moc"
