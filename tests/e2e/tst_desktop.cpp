#include "common/inifile.h"
#include "keywellprocess.h"
#include "support/xvfbsession.h"

#include <QStandardPaths>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
    void damagedWubiDictionaryEndsAfterSignIn();
    void learnerHeldByAnotherCopyIsRefused();
    void readOnlyFolderKeepsItsLearners();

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
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime->path());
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
                   << xdo({u"search"_s, u"--name"_s, u"."_s, u"getwindowname"_s, u"%@"_s});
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
    const QString login = u"青禾键苑 - 用户登录"_s;
    const QString main = u"青禾键苑 - [ tom ]"_s;
    {
        KeywellProcess first(folder, env);
        QString dialog = waitForWindow(login);
        QVERIFY(!dialog.isEmpty());
        xdo({u"windowfocus"_s, u"--sync"_s, dialog});
        xdo({u"type"_s, u"--delay"_s, u"20"_s, u"tom"_s});
        xdo({u"key"_s, u"Return"_s});

        const QString window = waitForWindow(main);
        QVERIFY(!window.isEmpty());
        QVERIFY(!QFileInfo::exists(folder.Path(u"Users/tom.tcfg"_s)));
        QVERIFY(QFileInfo(folder.Path(u"Users/tom/错字收集"_s)).isDir());
        QCOMPARE(IniFile::ReadString(folder.Path(u"Config.ini"_s), u"Users", u"LastUserName", {}),
                 u"tom"_s);
        // Centred on the 1280 x 1024 screen, 885 x 660.
        const QString geometry = xdo({u"getwindowgeometry"_s, window});
        QVERIFY2(geometry.contains(u"Position: 197,182"_s), qPrintable(geometry));
        QVERIFY2(geometry.contains(u"Geometry: 885x660"_s), qPrintable(geometry));
        QCOMPARE(xdo({u"getwindowfocus"_s}), window);

        // The focus goes elsewhere; a second start brings the window back.
        const QString root = xdo({u"search"_s, u"--maxdepth"_s, u"0"_s, u"--name"_s, {}});
        xdo({u"windowfocus"_s, u"--sync"_s, root});
        QCOMPARE(xdo({u"getwindowfocus"_s}), root);
        KeywellFolder bare({u"keywell"_s}); // nothing to load: it must not try
        KeywellProcess second(bare, env);
        QVERIFY(second.Finish());
        QCOMPARE(second.Process().exitCode(), 0);
        QVERIFY(second.Messages().isEmpty());
        QVERIFY(first.WaitForLine("activate"));
        QTRY_COMPARE_WITH_TIMEOUT(xdo({u"getwindowfocus"_s}), window, 10000);

        // The move is done on the server before the key is sent, so the
        // program sees it first.
        xdo({u"windowmove"_s, u"--sync"_s, window, u"100"_s, u"50"_s});
        xdo({u"key"_s, u"ctrl+x"_s});
        QVERIFY(first.Finish());
        QCOMPARE(first.Process().exitCode(), 0);
    }

    // Closing wrote the position and every setting of the view.
    const QString tcfg = folder.Path(u"Users/tom.tcfg"_s);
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
             folder.Path(u"BackPic.bmp"_s));

    // Next time Tom is offered, and the window opens where it was left.
    KeywellProcess again(folder, env);
    const QString dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"key"_s, u"Return"_s});
    const QString window = waitForWindow(main);
    QVERIFY(!window.isEmpty());
    QVERIFY(xdo({u"getwindowgeometry"_s, window}).contains(u"Position: 100,50"_s));
}

void TstDesktop::switchUserStartsAgain()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    KeywellProcess first(folder, env);
    const QString login = u"青禾键苑 - 用户登录"_s;
    QString dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"ann"_s});
    xdo({u"key"_s, u"Return"_s});
    const QString window = waitForWindow(u"青禾键苑 - [ ann ]"_s);
    QVERIFY(!window.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    xdo({u"key"_s, u"ctrl+l"_s});

    // The old copy saves and ends; a new one asks who signs in.
    QVERIFY(first.Finish());
    QCOMPARE(first.Process().exitCode(), 0);
    QVERIFY(QFileInfo::exists(folder.Path(u"Users/ann.tcfg"_s)));
    dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    const qint64 pid = xdo({u"getwindowpid"_s, dialog}).toLongLong();
    QVERIFY(pid > 0);
    detached << pid;
    QVERIFY(pid != first.Process().processId());
    // Cancelling that one ends it; ann is still the last user.
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(login));
    QCOMPARE(IniFile::ReadString(folder.Path(u"Config.ini"_s), u"Users", u"LastUserName", {}),
             u"ann"_s);
}

void TstDesktop::userFolderThatCannotBeMade()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    {
        QFile users(folder.Path(u"Users"_s)); // a file where the folder should be
        QVERIFY(users.open(QIODevice::WriteOnly));
    }
    KeywellProcess first(folder, env);
    const QString dialog = waitForWindow(u"青禾键苑 - 用户登录"_s);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"bob"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(first.WaitForLine("message: 创建文件夹失败。"));
    // Start-up goes on to the main window all the same.
    QVERIFY(!waitForWindow(u"青禾键苑 - [ bob ]"_s).isEmpty());
}

// A good header over broken entries passes the quick check before the
// sign-in dialog; the whole file is checked before the main window.
void TstDesktop::damagedWubiDictionaryEndsAfterSignIn()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(folder.DamageWubi98Entries());
    KeywellProcess first(folder, env);
    const QString dialog = waitForWindow(u"青禾键苑 - 用户登录"_s);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"eve"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(first.Finish());
    QCOMPARE(first.Process().exitCode(), 1);
    QCOMPARE(first.Messages(), QList<QByteArray>{"加载编码文件失败，程序将退出。"});
}

// Two sessions share one portable folder (each its own runtime folder, so
// the single-instance rule does not join them): the second copy cannot
// sign in as the learner the first holds, is told who holds it, and signs
// in as another.
void TstDesktop::learnerHeldByAnotherCopyIsRefused()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    const QString login = u"青禾键苑 - 用户登录"_s;
    KeywellProcess first(folder, env);
    QString dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"tom"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(!waitForWindow(u"青禾键苑 - [ tom ]"_s).isEmpty());

    QTemporaryDir otherSession;
    QProcessEnvironment otherEnv = env;
    otherEnv.insert(u"XDG_RUNTIME_DIR"_s, otherSession.path());
    KeywellProcess second(folder, otherEnv);
    dialog = waitForWindow(login);
    QVERIFY(!dialog.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, dialog});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"tom"_s});
    xdo({u"key"_s, u"Return"_s});
    const passwd* account = ::getpwuid(::geteuid());
    QVERIFY(account);
    QVERIFY(second.WaitForLine(
        u"message: 该用户正在另一个青禾键苑中使用。\\n（本机上用户 %1 的进程 %2）\\n"
        u"请选择其他用户，或先退出那个青禾键苑。"_s.arg(QString::fromLocal8Bit(account->pw_name))
            .arg(first.Process().processId())
            .toUtf8()));
    // The dialog stays, with the focus in the name.
    xdo({u"key"_s, u"ctrl+a"_s});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"ann"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(!waitForWindow(u"青禾键苑 - [ ann ]"_s).isEmpty());
    QCOMPARE(first.Process().state(), QProcess::Running);
}

// The program folder on a read-only mount (a mount namespace of the
// program's own): its learner is offered, copied to the per-user folder at
// sign-in with one message, and signs in with their own settings.
void TstDesktop::readOnlyFolderKeepsItsLearners()
{
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty()) QSKIP("no unshare(1) to make a mount namespace with");
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    const QByteArray settings = "[MainWnd]\r\nleft=100\r\ntop=50\r\n";
    QVERIFY(QDir().mkpath(folder.Path(u"Users/tom/错字收集"_s)));
    {
        QFile tcfg(folder.Path(u"Users/tom.tcfg"_s));
        QVERIFY(tcfg.open(QIODevice::WriteOnly));
        tcfg.write(settings);
    }
    QVERIFY(
        IniFile::WriteString(folder.Path(u"Config.ini"_s), u"Users", u"LastUserName", u"tom"_s));
    QTemporaryDir home;
    QProcessEnvironment roEnv = env;
    UsePrivateHome(roEnv, home.path());
    KeywellProcess keywell(
        unshare,
        {u"--mount"_s, u"--map-root-user"_s, u"sh"_s, u"-c"_s,
         u"mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" || exit 77; "
         u"exec \"$1/keywell\""_s,
         u"sh"_s, folder.Path()},
        roEnv);
    const QStringList ids = session->WaitForWindows(u"青禾键苑 - 用户登录"_s, 60000);
    if (ids.isEmpty() && keywell.Finish(1000) && keywell.Process().exitCode() == 77)
        QSKIP("this system makes no read-only bind mount here");
    QVERIFY(!ids.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, ids.first()});
    xdo({u"key"_s, u"Return"_s}); // tom is offered, as the folder's last user
    const QString mine = home.path() + u"/.local/share/keywell/Users/"_s;
    QVERIFY(keywell.WaitForLine(
        u"message: 用户“tom”的文件在只读的程序文件夹“%1Users/”中，已复制到“%2”。\\n"
        u"从现在起，这位用户的设置和练习记录都保存在那里。"_s.arg(folder.Path(), mine)
            .toUtf8()));
    const QString window = waitForWindow(u"青禾键苑 - [ tom ]"_s);
    QVERIFY(!window.isEmpty());
    QVERIFY(xdo({u"getwindowgeometry"_s, window}).contains(u"Position: 100,50"_s));
    QVERIFY(QFileInfo(mine + u"tom/错字收集"_s).isDir());
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell.Finish());
    QCOMPARE(keywell.Process().exitCode(), 0);
    // Closing saved into the copy; the program folder's file is as it was.
    QVERIFY(readAll(mine + u"tom.tcfg"_s).startsWith(settings + "LayoutMode=0\r\n"));
    QCOMPARE(readAll(folder.Path(u"Users/tom.tcfg"_s)), settings);
}

QTEST_GUILESS_MAIN(TstDesktop)
#include "tst_desktop.moc"
