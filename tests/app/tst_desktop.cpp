#include "common/inifile.h"
#include "keywellprocess.h"
#include "support/xvfbsession.h"

#include <QThread>
#include <csignal>

// The program on an X display of its own (Xvfb), driven with xdotool as a
// user would: sign in, main window, a second start, close, switch user.
class TstDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void signInSecondStartAndClose();
    void switchUserStartsAgain();
    void userFolderThatCannotBeMade();

private:
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    QString waitForWindow(const QString& title);
    static QByteArray readAll(const QString& path);

    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<QTemporaryDir> runtime;
    QProcessEnvironment env;
    QList<qint64> detached; // copies started by a copy, not by us
};

void TstDesktop::initTestCase()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");
}

void TstDesktop::init()
{
    // Each test is a session of its own: no copy sees another test's copies.
    runtime = std::make_unique<QTemporaryDir>();
    env = session->Environment();
    env.insert(u"XDG_RUNTIME_DIR"_qs, runtime->path());
}

void TstDesktop::cleanup()
{
    for (qint64 pid : std::as_const(detached))
        ::kill(pid_t(pid), SIGKILL);
    detached.clear();
}

QString TstDesktop::waitForWindow(const QString& title)
{
    const QStringList ids = session->WaitForWindows(title, 60000);
    if (ids.isEmpty())
        qWarning() << "no window" << title << "among"
                   << xdo({u"search"_qs, u"--name"_qs, u"."_qs, u"getwindowname"_qs, u"%@"_qs});
    return ids.isEmpty() ? QString() : ids.first();
}

QByteArray TstDesktop::readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstDesktop::signInSecondStartAndClose()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    const QString login = u"青禾键苑 - 用户登录"_qs;
    const QString main = u"青禾键苑 - [ tom ]"_qs;
    {
        KeywellProcess first(folder, env);
        QString dialog = waitForWindow(login);
        QVERIFY(!dialog.isEmpty());
        xdo({u"windowfocus"_qs, u"--sync"_qs, dialog});
        xdo({u"type"_qs, u"--delay"_qs, u"20"_qs, u"tom"_qs});
        xdo({u"key"_qs, u"Return"_qs});

        const QString window = waitForWindow(main);
        QVERIFY(!window.isEmpty());
        QVERIFY(!QFileInfo::exists(folder.Path(u"Users/tom.tcfg"_qs)));
        QVERIFY(QFileInfo(folder.Path(u"Users/tom/错字收集"_qs)).isDir());
        QCOMPARE(IniFile::ReadString(folder.Path(u"Config.ini"_qs), u"Users", u"LastUserName", {}),
                 u"tom"_qs);
        // Centred on the 1280 x 1024 screen, 885 x 660.
        const QString geometry = xdo({u"getwindowgeometry"_qs, window});
        QVERIFY2(geometry.contains(u"Position: 197,182"_qs), qPrintable(geometry));
        QVERIFY2(geometry.contains(u"Geometry: 885x660"_qs), qPrintable(geometry));
        QCOMPARE(xdo({u"getwindowfocus"_qs}), window);

        // The focus goes elsewhere; a second start brings the window back.
        const QString root = xdo({u"search"_qs, u"--maxdepth"_qs, u"0"_qs, u"--name"_qs, {}});
        xdo({u"windowfocus"_qs, u"--sync"_qs, root});
        QCOMPARE(xdo({u"getwindowfocus"_qs}), root);
        KeywellFolder bare({u"keywell"_qs}); // nothing to load: it must not try
        KeywellProcess second(bare, env);
        QVERIFY(second.Finish());
        QCOMPARE(second.Process().exitCode(), 0);
        QVERIFY(second.Messages().isEmpty());
        QVERIFY(first.WaitForLine("activate"));
        QTRY_COMPARE_WITH_TIMEOUT(xdo({u"getwindowfocus"_qs}), window, 10000);

        xdo({u"windowmove"_qs, u"--sync"_qs, window, u"100"_qs, u"50"_qs});
        QThread::msleep(200);
        xdo({u"key"_qs, u"ctrl+x"_qs});
        QVERIFY(first.Finish());
        QCOMPARE(first.Process().exitCode(), 0);
    }

    // Closing wrote the position and every setting of the view.
    const QString tcfg = folder.Path(u"Users/tom.tcfg"_qs);
    const QByteArray bytes = readAll(tcfg);
    QVERIFY2(bytes.startsWith("[MainWnd]\r\nleft=100\r\ntop=50\r\nLayoutMode=0\r\n[InterFace]\r\n"
                              "ShowCurrentLineBack=1\r\nFocusCharTip=3\r\n"),
             bytes.constData());
    // The copied folder has no lessons: the missing default lesson leaves its folder.
    QVERIFY(bytes.contains("[ItemInfo]\r\nFileName=Data\\\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\\"
                           "\r\nEntryIndex=8\r\n"));
    QVERIFY(bytes.endsWith("[ChiTest]\r\nViewMode=2\r\n[EngTest]\r\nViewMode=2\r\n"
                           "[WrongWordExercise]\r\nViewMode=1\r\n"));
    QCOMPARE(IniFile::ReadString(tcfg, u"InterFace", u"PictureFilePath", {}),
             folder.Path(u"BackPic.bmp"_qs));

    // Next time Tom is offered, and the window opens where it was left.
    KeywellProcess again(folder, env);
    const QString dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_qs, u"--sync"_qs, dialog});
    xdo({u"key"_qs, u"Return"_qs});
    const QString window = waitForWindow(main);
    QVERIFY(!window.isEmpty());
    QVERIFY(xdo({u"getwindowgeometry"_qs, window}).contains(u"Position: 100,50"_qs));
}

void TstDesktop::switchUserStartsAgain()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    KeywellProcess first(folder, env);
    const QString login = u"青禾键苑 - 用户登录"_qs;
    QString dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_qs, u"--sync"_qs, dialog});
    xdo({u"type"_qs, u"--delay"_qs, u"20"_qs, u"ann"_qs});
    xdo({u"key"_qs, u"Return"_qs});
    const QString window = waitForWindow(u"青禾键苑 - [ ann ]"_qs);
    QVERIFY(!window.isEmpty());
    xdo({u"windowfocus"_qs, u"--sync"_qs, window});
    xdo({u"key"_qs, u"ctrl+l"_qs});

    // The old copy saves and ends; a new one asks who signs in.
    QVERIFY(first.Finish());
    QCOMPARE(first.Process().exitCode(), 0);
    QVERIFY(QFileInfo::exists(folder.Path(u"Users/ann.tcfg"_qs)));
    dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    const qint64 pid = xdo({u"getwindowpid"_qs, dialog}).toLongLong();
    QVERIFY(pid > 0);
    detached << pid;
    QVERIFY(pid != first.Process().processId());
    // Cancelling that one ends it; ann is still the last user.
    xdo({u"windowfocus"_qs, u"--sync"_qs, dialog});
    xdo({u"key"_qs, u"Escape"_qs});
    QVERIFY(session->WaitForNoWindow(login));
    QCOMPARE(IniFile::ReadString(folder.Path(u"Config.ini"_qs), u"Users", u"LastUserName", {}),
             u"ann"_qs);
}

void TstDesktop::userFolderThatCannotBeMade()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    {
        QFile users(folder.Path(u"Users"_qs)); // a file where the folder should be
        QVERIFY(users.open(QIODevice::WriteOnly));
    }
    KeywellProcess first(folder, env);
    const QString dialog = waitForWindow(u"青禾键苑 - 用户登录"_qs);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_qs, u"--sync"_qs, dialog});
    xdo({u"type"_qs, u"--delay"_qs, u"20"_qs, u"bob"_qs});
    xdo({u"key"_qs, u"Return"_qs});
    QVERIFY(first.WaitForLine("message: 创建文件夹失败。"));
    // Start-up goes on to the main window all the same.
    QVERIFY(!waitForWindow(u"青禾键苑 - [ bob ]"_qs).isEmpty());
}

QTEST_GUILESS_MAIN(TstDesktop)
#include "tst_desktop.moc"
