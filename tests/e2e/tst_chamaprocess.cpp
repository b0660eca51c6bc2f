#include "support/xvfbsession.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Chama started as Keywell starts it (no arguments), in a real X session.
class TestChamaProcess final : public QObject
{
    Q_OBJECT

    std::unique_ptr<XvfbSession> session;

    QString focusedWindow() const { return session->Xdotool({u"getwindowfocus"_s}); }

private Q_SLOTS:
    void init()
    {
        session = std::make_unique<XvfbSession>();
        QVERIFY2(session->Start(), "needs Xvfb and xdotool (scripts/packages.txt)");
        QVERIFY(session->CopyFromBuild(
            QStringLiteral(KEYWELL_APP_DIR),
            {u"chama"_s, u"zigen"_s, u"winwb86U.dat"_s, u"winwb98U.dat"_s, u"winqpU.dat"_s}));
    }

    void cleanup() { session.reset(); }

    void secondStartBringsTheFirstForward()
    {
        QProcess* first = session->Launch(u"chama"_s);
        QVERIFY(first->waitForStarted(10000));
        const QStringList windows = session->WaitForWindows(u"编码查询"_s);
        QCOMPARE(windows.size(), 1);
        const QString chama = windows.first();

        // Another program's window opens over it and takes the focus.
        QProcess* other = session->Launch(u"zigen"_s, {u"0"_s});
        QVERIFY(other->waitForStarted(10000));
        const QStringList others = session->WaitForWindows(u"五笔字根表"_s);
        QCOMPARE(others.size(), 1);
        const QStringList both{chama, others.first()};
        QCOMPARE(session->TopWindow(both), others.first());
        session->Xdotool({u"windowfocus"_s, u"--sync"_s, others.first()});
        QTRY_COMPARE(focusedWindow(), others.first());

        QProcess* second = session->Launch(u"chama"_s);
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // The second copy says nothing.
        QVERIFY(second->readAllStandardError().indexOf("message:") < 0);

        QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), chama, 10000);
        QCOMPARE(session->TopWindow(both), chama);
        QCOMPARE(session->WaitForWindows(u"编码查询"_s), QStringList{chama});
        QCOMPARE(first->state(), QProcess::Running);

        // Once the first copy ends, a new one starts normally.
        // Esc goes to the focused window as a user types it. (Sent to one
        // window, xdotool would press it through XTEST and release it to a
        // window that is gone, leaving it held down for the next window.)
        session->Xdotool({u"key"_s, u"Escape"_s});
        QVERIFY(first->waitForFinished(10000));
        QCOMPARE(first->exitCode(), 0);
        QProcess* third = session->Launch(u"chama"_s);
        QVERIFY(third->waitForStarted(10000));
        QCOMPARE(session->WaitForWindows(u"编码查询"_s).size(), 1);
        QVERIFY(!third->waitForFinished(500)); // it stays, it does not hand over
    }

    void missingDictionaryIsReportedAndTheDialogOpens()
    {
        QVERIFY(QFile::remove(session->ProgramFolder() + u"winwb98U.dat"_s));
        QProcess* chama = session->Launch(u"chama"_s);
        QVERIFY(chama->waitForStarted(10000));
        QCOMPARE(session->WaitForWindows(u"编码查询"_s).size(), 1);
        QString err;
        QTRY_VERIFY((err += QString::fromUtf8(chama->readAllStandardError())).contains(u'\n'));
        QCOMPARE(err.split(u'\n').filter(u"message:"_s),
                 QStringList{u"message: 加载编码文件失败。"_s});
        QCOMPARE(chama->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestChamaProcess)
#include "tst_chamaprocess.moc"
