#include "support/xvfbsession.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Zigen started as Keywell starts it, in a real X session: the argument, the
// saved chart and position, and what closing writes back.
class TestZigenProcess final : public QObject
{
    Q_OBJECT

    std::unique_ptr<XvfbSession> session;

    QString configPath() const { return session->ProgramFolder() + u"Config.ini"_s; }

    void writeConfig(const QByteArray& bytes)
    {
        QFile f(configPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray readConfig() const
    {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Starts zigen, waits for its window and returns the window's id.
    QString start(QProcess*& process, const QStringList& arguments)
    {
        process = session->Launch(u"zigen"_s, arguments);
        if (!process->waitForStarted(10000)) return {};
        const QStringList windows = session->WaitForWindows(u"五笔字根表"_s);
        return windows.size() == 1 ? windows.first() : QString();
    }

    bool closeWithKey(QProcess* process, const QString& window)
    {
        session->Xdotool({u"key"_s, u"--window"_s, window, u"Escape"_s});
        return process->waitForFinished(10000) && process->exitStatus() == QProcess::NormalExit &&
               process->exitCode() == 0;
    }

private Q_SLOTS:
    void init()
    {
        session = std::make_unique<XvfbSession>();
        QVERIFY2(session->Start(), "needs Xvfb and xdotool (scripts/packages.txt)");
        // With the dictionary beside it the folder is a portable one, whose
        // Config.ini is the program folder's own.
        QVERIFY(session->CopyFromBuild(QStringLiteral(KEYWELL_APP_DIR),
                                       {u"zigen"_s, u"winwb86U.dat"_s}));
    }

    void cleanup() { session.reset(); }

    void argumentAndSavedType_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("shown");
        QTest::newRow("1 over saved 0") << QStringList{u"1"_s} << 0 << 1;
        QTest::newRow("0 over saved 1") << QStringList{u"0"_s} << 1 << 0;
        QTest::newRow("-1 uses saved") << QStringList{u"-1"_s} << 1 << 1;
        QTest::newRow("7 uses saved") << QStringList{u"7"_s} << 1 << 1;
        QTest::newRow("text uses saved") << QStringList{u"abc"_s} << 1 << 1;
        QTest::newRow("none uses saved") << QStringList() << 1 << 1;
    }

    // What the window showed is what closing saves; where it stood is where
    // the settings put it.
    void argumentAndSavedType()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, saved);
        QFETCH(int, shown);
        writeConfig("[Users]\r\nLastUserName=tom\r\nZigenType=" + QByteArray::number(saved) +
                    "\r\n[ZigenWnd]\r\nLeft=30\r\nTop=40\r\n");
        QProcess* zigen = nullptr;
        const QString window = start(zigen, arguments);
        QVERIFY(!window.isEmpty());
        QCOMPARE(session->Geometry(window), QRect(30, 40, 684, 287));
        QVERIFY(closeWithKey(zigen, window));
        QCOMPARE(readConfig(),
                 "[Users]\r\nLastUserName=tom\r\nZigenType=" + QByteArray::number(shown) +
                     "\r\n[ZigenWnd]\r\nLeft=30\r\nTop=40\r\n");
    }

    void firstStartIsCentredAndSavesOnClose()
    {
        QProcess* zigen = nullptr;
        const QString window = start(zigen, {u"-1"_s});
        QVERIFY(!window.isEmpty());
        const QRect geometry = session->Geometry(window);
        QCOMPARE(geometry, QRect((1024 - 684) / 2, (768 - 287) / 2, 684, 287));
        // A user picks the other chart from the list with the keyboard.
        session->Xdotool({u"key"_s, u"--window"_s, window, u"Down"_s});
        QVERIFY(closeWithKey(zigen, window));
        const QByteArray config = readConfig();
        QVERIFY2(config.contains("ZigenType=1"), config.constData());
        QVERIFY(config.contains("Left=" + QByteArray::number(geometry.x())));
        QVERIFY(config.contains("Top=" + QByteArray::number(geometry.y())));
    }

    void positionOffTheScreenIsBroughtOnto()
    {
        writeConfig("[ZigenWnd]\nLeft=-200\nTop=5000\n");
        QProcess* zigen = nullptr;
        const QString window = start(zigen, {u"0"_s});
        QVERIFY(!window.isEmpty());
        // Wholly on the 1024x768 screen, as near the saved place as it goes.
        QCOMPARE(session->Geometry(window).topLeft(), QPoint(0, 768 - 287));
    }

    void everyStartOpensAnotherWindow()
    {
        QProcess* first = nullptr;
        QVERIFY(!start(first, {u"0"_s}).isEmpty());
        QProcess* second = session->Launch(u"zigen"_s, {u"1"_s});
        QVERIFY(second->waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(session->WaitForWindows(u"五笔字根表"_s).size(), 2, 10000);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(second->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestZigenProcess)
#include "tst_zigenprocess.moc"
