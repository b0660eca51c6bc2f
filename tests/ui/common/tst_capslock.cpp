#include "common/capslock.h"

#include <QGuiApplication>
#include <QKeyEvent>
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

    // Without X (offscreen here, Wayland for a learner) the state comes
    // from the key events: a Caps Lock press turns it over at once, every
    // other key says what the keyboard holds (Lock is the mask 0x2).
    void learntFromKeyEventsWithoutX_data()
    {
        QTest::addColumn<QList<QList<int>>>("events"); // {key, press?, native modifiers}
        QTest::addColumn<QList<bool>>("after");
        const int a = Qt::Key_A, caps = Qt::Key_CapsLock;
        QTest::newRow("nothing pressed yet") << QList<QList<int>>{} << QList<bool>{};
        QTest::newRow("a letter with the lock on")
            << QList<QList<int>>{{a, 1, 0x2}, {a, 0, 0x2}} << QList<bool>{true, true};
        QTest::newRow("caps pressed, then released with the new mask")
            << QList<QList<int>>{{caps, 1, 0}, {caps, 0, 0x2}, {a, 1, 0x2}}
            << QList<bool>{true, true, true};
        QTest::newRow("caps pressed again turns it off")
            << QList<QList<int>>{{a, 1, 0x2}, {caps, 1, 0x2}, {caps, 0, 0}, {a, 1, 0}}
            << QList<bool>{true, false, false, false};
        QTest::newRow("other modifiers are not the lock")
            << QList<QList<int>>{{a, 1, 0x1 | 0x4 | 0x10}} << QList<bool>{false};
        QTest::newRow("turned on while away, the next key tells")
            << QList<QList<int>>{{a, 1, 0}, {a, 1, 0x2 | 0x1}} << QList<bool>{false, true};
    }
    void learntFromKeyEventsWithoutX()
    {
        QFETCH(QList<QList<int>>, events);
        QFETCH(QList<bool>, after);
        CapsLockState state;
        QVERIFY(!state.IsOn());
        for (qsizetype i = 0; i < events.size(); ++i) {
            const QList<int>& e = events.at(i);
            const QKeyEvent event(e[1] ? QEvent::KeyPress : QEvent::KeyRelease, e[0],
                                  Qt::NoModifier, 0, 0, quint32(e[2]));
            state.KeyEvent(event);
            QCOMPARE(state.IsOn(), after.at(i));
        }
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
