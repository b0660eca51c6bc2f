#include "keywellprocess.h"
#include "support/xvfbsession.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Debian's own, which python3-pyatspi is installed for (not one that a
// version manager may put first on the path).
const QString Python = u"/usr/bin/python3"_s;

} // namespace

// A learner's screen reader reads the real main window through AT-SPI: on
// a private X display with a private session bus and accessibility bus,
// a small pyatspi script prints the window's tree, and the control panel's
// buttons, the figures and the typing view's caret are found by name.
class TstScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowReadsOut();

private:
    // The script's picture of the window whose title starts with prefix;
    // empty while the window is not on the bus.
    QString tree(const QString& prefix) const;
    // Waits until the tree has a line matching every one of lines.
    bool waitForLines(const QString& prefix, const QStringList& lines, QString& last) const;
    QString xdo(const QStringList& args) { return session->Xdotool(args); }

    std::unique_ptr<XvfbSession> session;
    QProcess bus;
    QProcessEnvironment env;
};

void TstScreenReader::initTestCase()
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty() ||
        !QFile::exists(u"/usr/libexec/at-spi-bus-launcher"_s) ||
        QProcess::execute(Python, {u"-c"_s, u"import pyatspi"_s}) != 0)
        QFAIL("needs dbus-daemon, at-spi2-core and python3-pyatspi (scripts/packages.txt)");
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");

    // A session bus of the test's own: it starts the accessibility bus
    // (at-spi-bus-launcher) when the program or the script first asks.
    env = session->Environment();
    bus.setProcessEnvironment(env);
    bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY(bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    QVERIFY(address.startsWith(u"unix:"_s));
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    env.remove(u"AT_SPI_BUS_ADDRESS"_s);
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
}

void TstScreenReader::cleanupTestCase()
{
    if (bus.state() != QProcess::NotRunning) {
        bus.terminate();
        if (!bus.waitForFinished(5000)) bus.kill();
        bus.waitForFinished(5000);
    }
}

QString TstScreenReader::tree(const QString& prefix) const
{
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(Python,
                 {QString::fromUtf8(KEYWELL_SOURCE_DIR) + u"tests/e2e/atspi_tree.py"_s, prefix});
    if (!script.waitForFinished(30000)) {
        script.kill();
        script.waitForFinished(5000);
        return {};
    }
    return script.exitCode() == 0 ? QString::fromUtf8(script.readAllStandardOutput()) : QString();
}

bool TstScreenReader::waitForLines(const QString& prefix, const QStringList& lines,
                                   QString& last) const
{
    return QTest::qWaitFor(
        [&] {
            last = tree(prefix);
            for (const QString& line : lines)
                if (!last.contains(QRegularExpression(line, QRegularExpression::MultilineOption)))
                    return false;
            return true;
        },
        60000);
}

void TstScreenReader::mainWindowReadsOut()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    const QString lesson = u"Data/中文测试/如何使用.txt"_s;
    QVERIFY(QDir(folder.Path()).mkpath(u"Data/中文测试"_s));
    QVERIFY(QFile::copy(QString::fromUtf8(KEYWELL_APP_DIR) + lesson, folder.Path(lesson)));

    KeywellProcess keywell(folder, env);
    const QStringList dialog = session->WaitForWindows(u"青禾键苑 - 用户登录"_s, 60000);
    QVERIFY(!dialog.isEmpty());
    QString last;
    // The sign-in dialog's user list has its name.
    QVERIFY2(waitForLines(u"青禾键苑 - 用户登录"_s, {u"^\\s*list\\t用户列表"_s}, last),
             qPrintable(last));
    xdo({u"windowfocus"_s, u"--sync"_s, dialog.first()});
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"amy"_s});
    xdo({u"key"_s, u"Return"_s});
    const QString title = u"青禾键苑 - [ amy ] - 如何使用.txt"_s;
    const QStringList window = session->WaitForWindows(title, 60000);
    QVERIFY(!window.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, window.first()});
    xdo({u"key"_s, u"Home"_s});

    // Every panel button by its text, the figures by their labels, and the
    // typing view with its caret at the page's start.
    QStringList expected{u"^frame\\t青禾键苑 - \\[ amy \\]"_s};
    for (const QString& name : {u"课程"_s, u"暂停"_s, u"结束"_s, u"定位页"_s, u"首页"_s, u"末页"_s,
                                u"上一页"_s, u"下一页"_s, u"视图模式"_s, u"设置"_s, u"编码查询"_s,
                                u"字根表"_s, u"个人记录"_s, u"关于"_s, u"切换用户"_s, u"退出"_s})
        expected << u"^\\s*push button\\t%1$"_s.arg(name);
    expected << u"^\\s*progress bar\\t进度: 0%\\tvalue=0$"_s
             << u"^\\s*(label|static)\\t字数: 0 / \\d+$"_s
             << u"^\\s*(label|static)\\t页数: 1 / \\d+$"_s << u"^\\s*(label|static)\\t速度:$"_s
             << u"^\\s*(label|static)\\t正确率:$"_s << u"^\\s*(label|static)\\t时间: 00:00$"_s
             << u"^\\s*text\\t课文\\tcaret=0 line=\\S+"_s;
    QVERIFY2(waitForLines(title, expected, last), qPrintable(last));

    // Two keys later the caret and the count have moved on.
    xdo({u"type"_s, u"--delay"_s, u"100"_s, u"xy"_s});
    QVERIFY2(
        waitForLines(title,
                     {u"^\\s*(label|static)\\t字数: 2 / \\d+$"_s, u"^\\s*text\\t课文\\tcaret=2 "_s,
                      u"^\\s*(label|static)\\t正确率: 0 %$"_s},
                     last),
        qPrintable(last));

    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell.Finish());
    QCOMPARE(keywell.Process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstScreenReader)
#include "tst_screenreader.moc"
