#include "common/inifile.h"
#include "keywellprocess.h"
#include "stats/statsstore.h"
#include "support/utf16file.h"
#include "support/xvfbsession.h"

#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

// The real program on a Wayland compositor: Debian's weston, nested in a
// private X server through its X11 backend so that xdotool's keys reach it.
// The program's side of the protocol (WAYLAND_DEBUG) shows its windows'
// titles and app id; the screen shows the keyboard.
class TstWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void capsLockOnAndOffAndNoPositionSaved();

private:
    // Waits until the program has said something that holds text.
    bool waitForOutput(const QString& text, int ms = 60000);
    // Waits until the compositor has given the keyboard to a window of the
    // program the count-th time.
    bool waitForKeyboard(int count, int ms = 30000);
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    QImage keyboardPicture() const;
    static qsizetype differentPixels(const QImage& a, const QImage& b);

    std::unique_ptr<XvfbSession> session;
    QProcess weston;
    QTemporaryDir runtime;
    QString westonWindow;
    QProcess* keywell = nullptr;
    QByteArray said;
};

void TstWayland::initTestCase()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");
    QVERIFY2(!QStandardPaths::findExecutable(u"weston"_s).isEmpty(),
             "needs weston (scripts/packages.txt)");
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = session->Environment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    weston.setProcessEnvironment(env);
    weston.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    weston.setStandardOutputFile(QProcess::nullDevice());
    weston.start(u"weston"_s,
                 {u"--backend=x11-backend.so"_s, u"--socket=wayland-keywell"_s, u"--width=1024"_s,
                  u"--height=768"_s, u"--idle-time=0"_s, u"--no-config"_s});
    QVERIFY(weston.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(u"wayland-keywell"_s)), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !(westonWindow = xdo({u"search"_s, u"--class"_s, u"weston"_s}).section(u'\n', 0, 0))
             .isEmpty(),
        30000);
}

void TstWayland::cleanupTestCase()
{
    weston.terminate();
    if (!weston.waitForFinished(5000)) weston.kill();
}

bool TstWayland::waitForOutput(const QString& text, int ms)
{
    const QByteArray wanted = text.toUtf8();
    QDeadlineTimer deadline(ms);
    while (!said.contains(wanted)) {
        if (deadline.hasExpired() || keywell->state() == QProcess::NotRunning) {
            qWarning() << "waited for" << text;
            return false;
        }
        keywell->waitForReadyRead(50);
        said += keywell->readAll();
    }
    return true;
}

bool TstWayland::waitForKeyboard(int count, int ms)
{
    QDeadlineTimer deadline(ms);
    while (true) {
        int entered = 0;
        for (const QByteArray& line : said.split('\n'))
            if (line.contains("wl_keyboard@") && line.contains(".enter(")) ++entered;
        if (entered >= count) return true;
        if (deadline.hasExpired() || keywell->state() == QProcess::NotRunning) {
            qWarning() << "the keyboard came" << entered << "times, not" << count;
            return false;
        }
        keywell->waitForReadyRead(50);
        said += keywell->readAll();
    }
}

// The compositor's output as the X server shows it.
QImage TstWayland::keyboardPicture() const
{
    return session->Grab(session->Geometry(westonWindow));
}

qsizetype TstWayland::differentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return a.width() * a.height();
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

void TstWayland::capsLockOnAndOffAndNoPositionSaved()
{
    // A learner whose lesson is "WmWx", a base-key drill; the place saved
    // in the file on X11 before stays as it was.
    QVERIFY(
        session->CopyFromBuild(QString::fromUtf8(KEYWELL_APP_DIR), KeywellFolder::DefaultFiles()));
    const QString folder = session->ProgramFolder();
    WriteUtf16File(folder + u"Data/英文打字/基本键位/W.txt"_s, u"WmWx"_s);
    QVERIFY(QDir(folder).mkpath(u"Users"_s));
    const QString tcfg = folder + u"Users/amy.tcfg"_s;
    {
        IniFile ini;
        QVERIFY(ini.SetValue(u"ItemInfo", u"FileName", u"Data\\英文打字\\基本键位\\W.txt"_s));
        QVERIFY(ini.SetInt(u"ItemInfo", u"EntryIndex", 0));
        QVERIFY(ini.SetInt(u"MainWnd", u"left", 40));
        QVERIFY(ini.SetInt(u"MainWnd", u"top", 30));
        QVERIFY(ini.Save(tcfg));
    }

    QProcessEnvironment env = session->Environment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    env.insert(u"WAYLAND_DISPLAY"_s, u"wayland-keywell"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    env.insert(u"WAYLAND_DEBUG"_s, u"client"_s);
    keywell = new QProcess(this);
    keywell->setProcessEnvironment(env);
    keywell->setProcessChannelMode(QProcess::MergedChannels);
    keywell->setWorkingDirectory(folder);
    keywell->start(folder + u"keywell"_s);

    QVERIFY(waitForOutput(u"set_title(\"青禾键苑 - 用户登录\")"_s));
    // The desktop entry's id, so a dock shows the program's icon.
    QVERIFY(waitForOutput(u"set_app_id(\"org.keywell.Keywell\")"_s));
    // The compositor hands its keys to the window it activated.
    xdo({u"windowfocus"_s, u"--sync"_s, westonWindow});
    QVERIFY(waitForKeyboard(1));
    xdo({u"type"_s, u"--delay"_s, u"30"_s, u"amy"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(waitForOutput(u"set_title(\"青禾键苑 - [ amy ] - W.txt\")"_s));
    QVERIFY(waitForKeyboard(2));
    xdo({u"key"_s, u"Home"_s});
    // The caret blinks: the picture is steady once two grabs in a row differ
    // by no more than a caret's worth of pixels. (Not a QTRY: it evaluates
    // its condition once more after success, and a blink may come between.)
    QImage before;
    bool steady = false;
    for (QDeadlineTimer deadline(20000); !steady && !deadline.hasExpired();) {
        before = keyboardPicture();
        steady = !before.isNull() && differentPixels(before, keyboardPicture()) < 400;
    }
    QVERIFY(steady);

    // Caps Lock on: the keyboard shows it (its light, and no Shift for W).
    xdo({u"key"_s, u"Caps_Lock"_s});
    QTRY_VERIFY_WITH_TIMEOUT(differentPixels(keyboardPicture(), before) > 1500, 20000);
    // W as the key gives it, then m with Shift; Caps Lock off and W with Shift.
    xdo({u"key"_s, u"w"_s});
    xdo({u"key"_s, u"shift+m"_s});
    xdo({u"key"_s, u"Caps_Lock"_s});
    xdo({u"key"_s, u"shift+w"_s});
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell->waitForFinished(30000));
    QCOMPARE(keywell->exitCode(), 0);

    // Each key was judged right.
    StatsStore stats(folder + u"Users/amy/统计.db"_s);
    const QList<StatsRun> runs = stats.Runs({});
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].characters, 3);
    QCOMPARE(runs[0].errors, 0);
    // The compositor placed the window: the place saved before is kept.
    QCOMPARE(IniFile::ReadString(tcfg, u"MainWnd", u"left", {}), u"40"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"MainWnd", u"top", {}), u"30"_s);
}

QTEST_GUILESS_MAIN(TstWayland)
#include "tst_wayland.moc"
