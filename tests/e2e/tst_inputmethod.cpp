#include "keywellprocess.h"
#include "results/recordstore.h"
#include "settings/profilestore.h"
#include "stats/statsstore.h"
#include "support/utf16file.h"
#include "support/xvfbsession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLibraryInfo>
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
    void longCodesAreCounted();

private:
    // What fcitx5 knows of the program's input contexts.
    struct Contexts
    {
        int grouped = 0;   // in the X display's focus group
        int ungrouped = 0; // not yet moved there
        bool focused = false;
    };

    QProcessEnvironment environment() const;
    QString remote(const QStringList& args = {}) const;
    // Signs name in, focuses the main window and switches the input method
    // on with engine; sets window to the main window.
    void signIn(KeywellProcess& keywell, const QString& name, const QString& engine,
                QString& window);
    bool composing() const;
    Contexts programContexts() const;
    // Gives window the X focus and waits until fcitx5 has the program's input
    // context focused: until then keys reach the program as plain letters
    // and fcitx5-remote talks to no context of the program's.
    bool focusProgram(const QString& window);
    // What keywell and fcitx5 said, for a failure's message.
    QByteArray output(KeywellProcess& keywell);
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    // Keys typed at a learner's pace, each a keysym name.
    void keys(const QString& sequence, int delay = 150)
    {
        xdo(QStringList{u"key"_s, u"--delay"_s, QString::number(delay)} +
            sequence.split(u' ', Qt::SkipEmptyParts));
    }
    // Types the first word's codes and, once fcitx5 composes them, space;
    // true when the composition is gone again (the word went to the program).
    // The engine can take seconds over its first keys, loading what it needs,
    // and then hands over all it has in one burst: a run that short would not
    // be recorded. From here on the run is under way and the rest is typed at
    // a learner's pace.
    bool typeFirstWord(const QString& codes, int delay = 150);
    // Closes the test-finished dialog, reads the stored records into records
    // and ends the program from its main window.
    void finish(KeywellProcess& keywell, const QString& name, const QString& window,
                QList<TestRecord>& records);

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
    // What each package brings: the daemon, the program's Qt 6 module, the
    // Wubi table and pinyin.
    QStringList missing;
    if (QStandardPaths::findExecutable(u"fcitx5"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"fcitx5-remote"_s).isEmpty())
        missing << u"fcitx5"_s;
    if (!QFile::exists(plugin)) missing << u"fcitx5-frontend-qt6"_s;
    if (!QFile::exists(u"/usr/share/fcitx5/inputmethod/wbx.conf"_s)) missing << u"fcitx5-table"_s;
    if (!QFile::exists(u"/usr/share/fcitx5/inputmethod/pinyin.conf"_s))
        missing << u"fcitx5-chinese-addons"_s;
    if (!missing.isEmpty())
        QSKIP(qPrintable(
            u"typing through fcitx5 needs the Debian packages %1 "
            "(scripts/packages.txt; scripts/setup.sh installs them)"_s.arg(missing.join(u", "_s))));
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

TstInputMethod::Contexts TstInputMethod::programContexts() const
{
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, u"test"_s);
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.fcitx.Fcitx5"_s, u"/controller"_s, u"org.fcitx.Fcitx.Controller1"_s, u"DebugInfo"_s);
    const QDBusMessage reply = connection.call(call, QDBus::Block, 5000);
    Contexts out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
    // "Group [x11::0] has 1 InputContext(s)" or "Input Context without group",
    // then one line per context: "IC [...] program:<name> frontend:... focus:1".
    bool inGroup = false;
    for (const QString& line : reply.arguments().first().toString().split(u'\n')) {
        if (line.startsWith(u"Group "_s)) inGroup = true;
        if (line.startsWith(u"Input Context without group"_s)) inGroup = false;
        if (!line.contains(u"program:keywell "_s)) continue;
        ++(inGroup ? out.grouped : out.ungrouped);
        if (line.contains(u"focus:1"_s)) out.focused = true;
    }
    return out;
}

bool TstInputMethod::focusProgram(const QString& window)
{
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    // fcitx5's Qt module sends FocusIn for a new context over D-Bus right
    // after asking, through X, for the context to join the display's focus
    // group; when fcitx5 reads the X request second, the move takes the
    // focus away again. The module repeats FocusIn before each key, so once
    // every context has its group a key the program ignores (Control)
    // focuses it for good.
    QElapsedTimer sinceNudge;
    return waitFor(
        [&] {
            const Contexts now = programContexts();
            if (now.ungrouped > 0 || now.grouped == 0) return false;
            if (now.focused) return true;
            if (!sinceNudge.isValid() || sinceNudge.hasExpired(1000)) {
                xdo({u"key"_s, u"Control_L"_s});
                sinceNudge.start();
            }
            return false;
        },
        30000);
}

QByteArray TstInputMethod::output(KeywellProcess& keywell)
{
    QProcess& p = keywell.Process();
    QByteArray out = "keywell ";
    if (p.state() == QProcess::NotRunning)
        out += "ended with " + QByteArray::number(p.exitCode());
    else
        out += "runs";
    out += ": " + p.readAll() + "\nfcitx5: " + fcitx.readAll();
    return out;
}

bool TstInputMethod::composing() const
{
    // fcitx5 shows its candidate window while a code is being composed.
    const QString out =
        session->Xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"^fcitx$|^fcitx5$"_s});
    return !out.isEmpty();
}

void TstInputMethod::signIn(KeywellProcess& keywell, const QString& name, const QString& engine,
                            QString& window)
{
    const QStringList dialog = session->WaitForWindows(u"青禾键苑 - 用户登录"_s, 60000);
    QVERIFY2(!dialog.isEmpty(), output(keywell).constData());
    QVERIFY2(focusProgram(dialog.first()), output(keywell).constData());
    // The input state is shared: the name is typed with the method off.
    QVERIFY(waitFor([&] {
        remote({u"-c"_s});
        return remote() == u"1"_s;
    }));
    xdo({u"type"_s, u"--delay"_s, u"20"_s, name});
    xdo({u"key"_s, u"Return"_s});
    const QStringList main =
        session->WaitForWindows(u"青禾键苑 - [ %1 ] - 如何使用.txt"_s.arg(name), 60000);
    QVERIFY2(!main.isEmpty(), output(keywell).constData());
    // The main window's input context is made anew; the method is switched
    // on once fcitx5 has it focused.
    QVERIFY2(focusProgram(main.first()), output(keywell).constData());
    QVERIFY(waitFor([&] {
        remote({u"-o"_s});
        remote({u"-s"_s, engine});
        return remote() == u"2"_s && remote({u"-n"_s}) == engine;
    }));
    window = main.first();
}

bool TstInputMethod::typeFirstWord(const QString& codes, int delay)
{
    keys(codes, delay);
    if (!waitFor([&] { return composing(); }, 60000)) return false;
    keys(u"space"_s);
    return waitFor([&] { return !composing(); }, 60000);
}

void TstInputMethod::finish(KeywellProcess& keywell, const QString& name, const QString& window,
                            QList<TestRecord>& records)
{
    const QStringList over = session->WaitForWindows(u"测试结束"_s);
    QVERIFY2(!over.isEmpty(), output(keywell).constData());
    xdo({u"windowfocus"_s, u"--sync"_s, over.first()});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(session->WaitForNoWindow(u"测试结束"_s));
    ProfileStore store;
    waitFor([&] {
        store.SetFile(folder->Path(u"Users/%1.tcfg"_s.arg(name)));
        records = StoredTestRecords(store, u"ChiTest");
        return !records.isEmpty();
    });
    // Without a window manager the focus stays nowhere once the dialog has
    // gone; the main window takes it back before Ctrl+X.
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY2(keywell.Finish(), output(keywell).constData());
    QCOMPARE(keywell.Process().exitCode(), 0);
}

void TstInputMethod::wubiCodesAreJudgedOnlyWhenCommitted()
{
    KeywellProcess keywell(*folder, environment());
    QString window;
    signIn(keywell, u"amy"_s, u"wbx"_s, window);
    if (QTest::currentTestFailed()) return;
    // The first-level codes: k 中, l 国, w 人, n 民, each taken with space.
    QVERIFY2(typeFirstWord(u"k"_s), "中 was not composed and committed");
    keys(u"l space w space n space k space l space w space n space Return"_s);
    QList<TestRecord> records;
    finish(keywell, u"amy"_s, window, records);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().characters, quint32(Lesson.size() - 1));
    QCOMPARE(records.first().accuracy, 100.0f);
}

void TstInputMethod::halfCodeNeverReachesTheRun()
{
    KeywellProcess keywell(*folder, environment());
    QString window;
    signIn(keywell, u"ben"_s, u"wbx"_s, window);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(typeFirstWord(u"k"_s), "中 was not composed and committed");
    keys(u"w w"_s, 250);
    QVERIFY2(waitFor([&] { return composing(); }), "no composition for ww");

    // The records dialog opens over a half-typed code, and closes again.
    xdo({u"key"_s, u"ctrl+r"_s});
    const QStringList records = session->WaitForWindows(u"用户记录"_s);
    QVERIFY(!records.isEmpty());
    QVERIFY2(waitFor([&] { return !composing(); }), "the composition outlived the dialog");
    xdo({u"windowfocus"_s, u"--sync"_s, records.first()});
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(u"用户记录"_s));
    QVERIFY2(focusProgram(window), output(keywell).constData());
    QCOMPARE(remote(), u"2"_s);

    // F4 over another half code ends the run with the one character.
    keys(u"w w"_s, 250);
    QVERIFY2(waitFor([&] { return composing(); }), "no composition for ww");
    xdo({u"key"_s, u"F4"_s});
    QList<TestRecord> stored;
    finish(keywell, u"ben"_s, window, stored);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().characters, 1u);
    QCOMPARE(stored.first().accuracy, 100.0f);
}

void TstInputMethod::pinyinSpacePicksTheFirstCandidate()
{
    KeywellProcess keywell(*folder, environment());
    QString window;
    signIn(keywell, u"cai"_s, u"pinyin"_s, window);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(typeFirstWord(u"z h o n g g u o"_s, 100), "中国 was not composed and committed");
    keys(u"r e n m i n space z h o n g g u o space r e n m i n space Return"_s, 100);
    QList<TestRecord> records;
    finish(keywell, u"cai"_s, window, records);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().characters, quint32(Lesson.size() - 1));
    QCOMPARE(records.first().accuracy, 100.0f);
}

// 国 typed by its full code l g y i (the fourth key commits it) and then by
// its short code: the statistics count the keys of each commit, and the
// long way once.
void TstInputMethod::longCodesAreCounted()
{
    KeywellProcess keywell(*folder, environment());
    QString window;
    signIn(keywell, u"dan"_s, u"wbx"_s, window);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(typeFirstWord(u"k"_s), "中 was not composed and committed");
    keys(u"l g y i"_s);
    // An input method that waits for a choice after four keys gets one.
    if (!waitFor([&] { return !composing(); }, 3000)) keys(u"space"_s);
    QVERIFY2(waitFor([&] { return !composing(); }), "国 was not committed");
    keys(u"w space n space k space l space w space n space Return"_s);
    QList<TestRecord> records;
    finish(keywell, u"dan"_s, window, records);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().accuracy, 100.0f);

    StatsStore store(folder->Path(u"Users/dan/统计.db"_s));
    QMap<QChar, QString> counted;
    for (const StatsCharRow& r : store.Chars({}))
        counted[QChar(r.ch)] =
            u"%1/%2/%3"_s.arg(r.count.coded).arg(r.count.codeKeys).arg(r.count.longWay);
    QVERIFY2(!counted.isEmpty(), qPrintable(store.Error()));
    // Two commits each: 国 with 4 and 2 keys (l and space), 中 with 2 and 2.
    QCOMPARE(counted.value(u'国'), u"2/6/1"_s);
    QCOMPARE(counted.value(u'中'), u"2/4/0"_s);
    QCOMPARE(counted.value(u'人'), u"2/4/0"_s);
}

QTEST_GUILESS_MAIN(TstInputMethod)
#include "tst_inputmethod.moc"
