#include "keywellprocess.h"
#include "results/recordstore.h"
#include "settings/profilestore.h"
#include "support/utf16file.h"
#include "support/xvfbsession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLibraryInfo>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Polls until ready() or the deadline; true when it got ready.
bool waitFor(const std::function<bool()>& ready, int ms = 20000)
{
    return QTest::qWaitFor(ready, ms);
}

const QString Lesson = u"中国人民中国人民\r\n"_s;

} // namespace

// A learner types Chinese into the real program through fcitx5 (Wubi and
// pinyin), on an X display, session bus and input method of the test's own.
class TstInputMethod : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void wubiCodesAreJudgedOnlyWhenCommitted();
    void halfCodeNeverReachesTheRun();
    void pinyinSpacePicksTheFirstCandidate();

private:
    QProcessEnvironment environment() const;
    QString remote(const QStringList& args = {}) const;
    // Signs name in, focuses the main window and switches the input method
    // on with engine; returns the main window.
    QString signIn(KeywellProcess& keywell, const QString& name, const QString& engine);
    bool composing() const;
    // Whether fcitx5 has the program's own input context focused: until
    // then keys reach the program as plain letters.
    bool programFocused() const;
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    // Keys typed at a learner's pace, each a keysym name.
    void keys(const QString& sequence, int delay = 150)
    {
        xdo(QStringList{u"key"_s, u"--delay"_s, QString::number(delay)} +
            sequence.split(u' ', Qt::SkipEmptyParts));
    }
    // Ends the run with the text end or F4 and returns its stored record.
    QList<TestRecord> finish(KeywellProcess& keywell, const QString& name);

    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<KeywellFolder> folder;
    QTemporaryDir home;
    QProcess bus;
    QProcess fcitx;
    QString busAddress;
};

void TstInputMethod::initTestCase()
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           u"/platforminputcontexts/libfcitx5platforminputcontextplugin.so"_s;
    if (QStandardPaths::findExecutable(u"fcitx5"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"fcitx5-remote"_s).isEmpty() || !QFile::exists(plugin) ||
        !QFile::exists(u"/usr/share/fcitx5/inputmethod/wbx.conf"_s) ||
        !QFile::exists(u"/usr/share/fcitx5/inputmethod/pinyin.conf"_s))
        QSKIP("needs the Debian packages fcitx5, fcitx5-frontend-qt6 and fcitx5-chinese-addons "
              "(scripts/packages.txt)");
    QVERIFY2(!QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty(),
             "needs dbus-daemon (scripts/packages.txt)");
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");
    QVERIFY(home.isValid());

    // A session bus of our own; its address is the first line it prints.
    bus.start(u"dbus-daemon"_s,
              {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    QVERIFY(waitFor([&] {
        bus.waitForReadyRead(50);
        return bus.canReadLine() || bus.state() == QProcess::NotRunning;
    }));
    busAddress = QString::fromUtf8(bus.readLine()).trimmed();
    QVERIFY2(!busAddress.isEmpty(), "dbus-daemon gave no address");

    // Wubi and pinyin behind the plain keyboard, switched on only when the
    // test says so: the user name is typed as plain letters.
    const QString config = home.filePath(u".config/fcitx5"_s);
    QVERIFY(QDir().mkpath(config));
    QFile profile(config + u"/profile"_s);
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=wbx\n\n"
                  "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                  "[Groups/0/Items/1]\nName=wbx\nLayout=\n\n"
                  "[Groups/0/Items/2]\nName=pinyin\nLayout=\n\n"
                  "[GroupOrder]\n0=Default\n");
    profile.close();
    QFile behaviour(config + u"/config"_s);
    QVERIFY(behaviour.open(QIODevice::WriteOnly));
    behaviour.write("[Behavior]\nActiveByDefault=False\nShareInputState=All\n");
    behaviour.close();

    fcitx.setProcessEnvironment(environment());
    fcitx.setProcessChannelMode(QProcess::MergedChannels);
    fcitx.start(u"fcitx5"_s, {u"--disable=wayland,waylandim,cloudpinyin,notificationitem,"
                              u"kimpanel,clipboard"_s});
    // Nothing asks fcitx5 anything before it holds its bus name: the bus
    // would start a second one, with the desktop's settings.
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, u"test"_s);
    QVERIFY(connection.isConnected());
    QVERIFY2(waitFor(
                 [&] {
                     return connection.interface()->isServiceRegistered(u"org.fcitx.Fcitx5"_s) ||
                            fcitx.state() == QProcess::NotRunning;
                 },
                 90000),
             "fcitx5 took no bus name");
    QString answer;
    const bool started = waitFor(
        [&] {
            answer = remote({u"-n"_s});
            return answer == u"keyboard-us"_s || fcitx.state() == QProcess::NotRunning;
        },
        90000);
    QVERIFY2(started && fcitx.state() == QProcess::Running,
             qPrintable(u"fcitx5 did not start (%1): "_s.arg(answer) +
                        QString::fromLocal8Bit(fcitx.readAll())));
}

void TstInputMethod::cleanupTestCase()
{
    for (QProcess* p : {&fcitx, &bus}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
        p->waitForFinished(5000);
    }
}

void TstInputMethod::init()
{
    folder = std::make_unique<KeywellFolder>();
    QVERIFY(folder->IsValid());
    WriteUtf16File(folder->Path(u"Data/中文测试/如何使用.txt"_s), Lesson);
}

QProcessEnvironment TstInputMethod::environment() const
{
    QProcessEnvironment env = session->Environment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u".config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u".local/share"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u".cache"_s));
    env.insert(u"QT_IM_MODULE"_s, u"fcitx"_s);
    env.insert(u"XMODIFIERS"_s, u"@im=fcitx"_s);
    return env;
}

QString TstInputMethod::remote(const QStringList& args) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(u"fcitx5-remote"_s, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool TstInputMethod::programFocused() const
{
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, u"test"_s);
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.fcitx.Fcitx5"_s, u"/controller"_s, u"org.fcitx.Fcitx.Controller1"_s, u"DebugInfo"_s);
    const QDBusMessage reply = connection.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // One line per input context: "... program:<name> frontend:... focus:1".
    const QStringList lines = reply.arguments().first().toString().split(u'\n');
    return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(u"program:keywell "_s) && line.contains(u"focus:1"_s);
    });
}

bool TstInputMethod::composing() const
{
    // fcitx5 shows its candidate window while a code is being composed.
    const QString out =
        session->Xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"^fcitx$|^fcitx5$"_s});
    return !out.isEmpty();
}

QString TstInputMethod::signIn(KeywellProcess& keywell, const QString& name, const QString& engine)
{
    const QStringList dialog = session->WaitForWindows(u"青禾键苑 - 用户登录"_s, 60000);
    if (dialog.isEmpty()) return {};
    xdo({u"windowfocus"_s, u"--sync"_s, dialog.first()});
    // The input state is shared: the name is typed with the method off.
    const bool off = waitFor([&] {
        remote({u"-c"_s});
        return remote() == u"1"_s;
    });
    if (!off) return {};
    xdo({u"type"_s, u"--delay"_s, u"20"_s, name});
    xdo({u"key"_s, u"Return"_s});
    const QStringList window =
        session->WaitForWindows(u"青禾键苑 - [ %1 ] - 如何使用.txt"_s.arg(name), 60000);
    if (window.isEmpty()) {
        keywell.Finish(0);
        return {};
    }
    xdo({u"windowfocus"_s, u"--sync"_s, window.first()});
    // The main window's input context is made anew; the method is switched
    // on once fcitx5 has it focused.
    if (!waitFor([&] { return programFocused(); })) return {};
    const bool on = waitFor([&] {
        remote({u"-o"_s});
        remote({u"-s"_s, engine});
        return remote() == u"2"_s && remote({u"-n"_s}) == engine;
    });
    return on ? window.first() : QString();
}

QList<TestRecord> TstInputMethod::finish(KeywellProcess& keywell, const QString& name)
{
    const QStringList over = session->WaitForWindows(u"测试结束"_s);
    if (over.isEmpty()) return {};
    xdo({u"windowfocus"_s, u"--sync"_s, over.first()});
    xdo({u"key"_s, u"Return"_s});
    ProfileStore store;
    store.SetFile(folder->Path(u"Users/%1.tcfg"_s.arg(name)));
    QList<TestRecord> records;
    waitFor([&] {
        store.SetFile(folder->Path(u"Users/%1.tcfg"_s.arg(name)));
        records = StoredTestRecords(store, u"ChiTest");
        return !records.isEmpty();
    });
    xdo({u"key"_s, u"ctrl+x"_s});
    keywell.Finish();
    return records;
}

void TstInputMethod::wubiCodesAreJudgedOnlyWhenCommitted()
{
    KeywellProcess keywell(*folder, environment());
    QVERIFY(!signIn(keywell, u"amy"_s, u"wbx"_s).isEmpty());
    // The first-level codes: k 中, l 国, w 人, n 民, each taken with space.
    keys(u"k space l space w space n space k space l space w space n space Return"_s);
    const QList<TestRecord> records = finish(keywell, u"amy"_s);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().characters, quint32(Lesson.size() - 1));
    QCOMPARE(records.first().accuracy, 100.0f);
}

void TstInputMethod::halfCodeNeverReachesTheRun()
{
    KeywellProcess keywell(*folder, environment());
    const QString window = signIn(keywell, u"ben"_s, u"wbx"_s);
    QVERIFY(!window.isEmpty());
    keys(u"k space w w"_s, 250);
    QVERIFY2(waitFor([&] { return composing(); }), "no composition for ww");

    // The records dialog opens over a half-typed code, and closes again.
    xdo({u"key"_s, u"ctrl+r"_s});
    const QStringList records = session->WaitForWindows(u"用户记录"_s);
    QVERIFY(!records.isEmpty());
    QVERIFY(!composing());
    xdo({u"windowfocus"_s, u"--sync"_s, records.first()});
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(u"用户记录"_s));
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    QVERIFY(waitFor([&] { return programFocused() && remote() == u"2"_s; }));

    // F4 over another half code ends the run with the one character.
    keys(u"w w"_s, 250);
    QVERIFY2(waitFor([&] { return composing(); }), "no composition for ww");
    xdo({u"key"_s, u"F4"_s});
    const QList<TestRecord> stored = finish(keywell, u"ben"_s);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().characters, 1u);
    QCOMPARE(stored.first().accuracy, 100.0f);
}

void TstInputMethod::pinyinSpacePicksTheFirstCandidate()
{
    KeywellProcess keywell(*folder, environment());
    QVERIFY(!signIn(keywell, u"cai"_s, u"pinyin"_s).isEmpty());
    const QString codes = u"z h o n g g u o space r e n m i n space"_s;
    keys(codes + u' ' + codes + u" Return"_s, 100);
    const QList<TestRecord> records = finish(keywell, u"cai"_s);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().characters, quint32(Lesson.size() - 1));
    QCOMPARE(records.first().accuracy, 100.0f);
}

QTEST_GUILESS_MAIN(TstInputMethod)
#include "tst_inputmethod.moc"
