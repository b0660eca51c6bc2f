/*
 * Tests how a second start of a program finds the copy already running, using real processes. The
 * executable starts itself again with "--child" and a mode, and main sends such a start to
 * runChild instead of the tests. A child reports its progress as lines on standard output and its
 * outcome as an exit code, and the test reads both. Each case has its own XDG_RUNTIME_DIR, set
 * before any child starts, so that copies from different cases cannot meet.
 */
#include "common/singleinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Test process and children have to use the same name, or they would not find each other.
const QString Name = u"tst-single-instance"_s;

// Flushes after every line: a child's output goes to a pipe, where it would otherwise stay in the
// buffer while the parent waits for it.
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The program under test: this executable started again with
// "--child listen" (waits for "activate" with its window up),
// "--child quiet" (holds the lock, has no window yet) or "--child ending"
// (still listens, but its event loop is over: it is shutting down).
int runChild(int argc, char** argv, const char* mode)
{
    // True for "listen" and also for "ending", which differs only after it has begun to listen.
    const bool listen = std::strcmp(mode, "quiet") != 0;
    QCoreApplication app(argc, argv);
    SingleInstance instance(Name);
    // Runs before the lock is reported or listening begins. Exit code 3 tells the parent that the
    // request was handed over, whatever mode the child was started in.
    if (instance.ActivateRunningCopy(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"))) {
        say("activated another copy");
        return 3;
    }
    // Not getting the lock does not end the child. It can still go on to listen, as
    // firstWithoutWindowLetsSecondRun needs.
    say(instance.HoldsLock() ? "locked" : "not locked");
    if (listen) {
        if (!instance.Listen()) return 5;
        QObject::connect(&instance, &SingleInstance::ActivateRequested, &app,
                         [](const QString& token) {
                             // The text built for qPrintable lives until the whole call to say has
                             // ended, so the pointer is still valid while it is printed.
                             say(token.isEmpty() ? "activate" : qPrintable(u"activate "_s + token));
                         });
        say("listening");
    }
    // Sleeping instead of running the event loop keeps the socket open while no request is
    // handled.
    if (std::strcmp(mode, "ending") == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    // A time limit, so that a child left behind ends by itself, with a code different from the 3
    // of a handover.
    QTimer::singleShot(30000, &app, [&app] { app.exit(4); });
    return app.exec();
}

} // namespace

class TstSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void secondStartActivatesTheFirst();
    void secondStartHandsOverItsToken_data();
    void secondStartHandsOverItsToken();
    void firstWithoutWindowLetsSecondRun();
    void crashedCopyLeavesNothingInTheWay();
    void releaseLetsANewCopyStart();
    void copyThatNoLongerAnswersLetsANewCopyStart();

private:
    // A null token leaves the variable out of the child's environment. The process belongs to the
    // children list, so callers must not delete it.
    QProcess* start(const QString& mode, const QString& token = {});
    static bool waitForLine(QProcess* p, const QByteArray& line);

    std::unique_ptr<QTemporaryDir> runtime;
    QList<QProcess*> children;

public:
    ~TstSingleInstance() override { qDeleteAll(children); }
};

void TstSingleInstance::init()
{
    // The old processes go before their runtime folder does: replacing the pointer below removes
    // the previous temporary folder.
    qDeleteAll(children);
    children.clear();
    runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid());
    // The children inherit it: every case gets a session of its own.
    qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
}

void TstSingleInstance::cleanup()
{
    // Only stops the processes. The objects stay in the list until the next init or the destructor
    // deletes them.
    for (QProcess* p : std::as_const(children)) {
        p->kill();
        p->waitForFinished(5000);
    }
}

QProcess* TstSingleInstance::start(const QString& mode, const QString& token)
{
    auto* p = new QProcess;
    children << p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops a token that the test run itself may have inherited, which would otherwise change what
    // the first copy hears.
    environment.remove(u"XDG_ACTIVATION_TOKEN"_s);
    if (!token.isNull()) environment.insert(u"XDG_ACTIVATION_TOKEN"_s, token);
    p->setProcessEnvironment(environment);
    p->start(QCoreApplication::applicationFilePath(), {u"--child"_s, mode});
    p->waitForStarted();
    return p;
}

// Reads on until the line comes, and drops the lines before it. Lines therefore have to be asked
// for in the order they are printed: after waiting for "listening", an earlier "locked" is gone.
bool TstSingleInstance::waitForLine(QProcess* p, const QByteArray& line)
{
    QByteArray seen;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Lines already buffered are used up before waiting, because waitForReadyRead reports only
        // new data.
        while (p->canReadLine()) {
            seen = p->readLine().trimmed();
            if (seen == line) return true;
        }
        // Also fails when the process has ended, so a child that died does not cost the full ten
        // seconds.
        if (!p->waitForReadyRead(int(deadline.remainingTime()))) break;
    }
    qWarning() << "waited for" << line << "last seen" << seen << p->readAllStandardError();
    return false;
}

void TstSingleInstance::secondStartActivatesTheFirst()
{
    QProcess* first = start(u"listen"_s);
    QVERIFY(waitForLine(first, "locked"));
    QVERIFY(waitForLine(first, "listening"));

    QProcess* second = start(u"listen"_s);
    QVERIFY(second->waitForFinished(10000));
    // Started to listen, yet it ends with 3: the handover comes before Listen in runChild.
    QCOMPARE(second->exitCode(), 3);

    QVERIFY(waitForLine(first, "activate"));
    // And again: the first copy keeps listening.
    QProcess* third = start(u"quiet"_s);
    QVERIFY(third->waitForFinished(10000));
    QCOMPARE(third->exitCode(), 3);
    QVERIFY(waitForLine(first, "activate"));
}

void TstSingleInstance::secondStartHandsOverItsToken_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("heard");
    QTest::newRow("launcher's") << u"gnome-shell/Keywell/2518-4-host_TIME83457"_s
                                << QByteArray("activate gnome-shell/Keywell/2518-4-host_TIME83457");
    QTest::newRow("none") << QString() << QByteArray("activate");
    // What is no token is left out; the request still comes, once.
    QTest::newRow("a second line") << u"x\nactivate y"_s << QByteArray("activate");
    QTest::newRow("blank") << u"a b"_s << QByteArray("activate");
    QTest::newRow("not ASCII") << u"令牌"_s << QByteArray("activate");
    // One character above the limit, the shortest token that is too long.
    QTest::newRow("too long") << QString(SingleInstance::MaxTokenLength + 1, u'a')
                              << QByteArray("activate");
}

void TstSingleInstance::secondStartHandsOverItsToken()
{
    QFETCH(QString, token);
    QFETCH(QByteArray, heard);
    QProcess* first = start(u"listen"_s);
    QVERIFY(waitForLine(first, "listening"));
    QProcess* second = start(u"quiet"_s, token);
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 3);
    QVERIFY(waitForLine(first, heard));
    QProcess* third = start(u"quiet"_s);
    // This request has a known line, a plain "activate". The test reads the next line itself,
    // since waitForLine would skip over anything unexpected before it.
    QVERIFY(third->waitForFinished(10000));
    // Nothing came between the two requests.
    QTRY_VERIFY_WITH_TIMEOUT(first->canReadLine(), 10000);
    QCOMPARE(first->readLine().trimmed(), QByteArray("activate"));
}

void TstSingleInstance::firstWithoutWindowLetsSecondRun()
{
    QProcess* first = start(u"quiet"_s);
    QVERIFY(waitForLine(first, "locked"));

    QProcess* second = start(u"listen"_s);
    // The first copy has the lock but does not listen, so the second cannot hand over and carries
    // on without the lock.
    QVERIFY(waitForLine(second, "not locked"));
    QVERIFY(waitForLine(second, "listening"));

    // Now that one copy has a window, a third start goes to it, also once
    // the copy holding the lock has gone.
    QProcess* third = start(u"quiet"_s);
    QVERIFY(third->waitForFinished(10000));
    QCOMPARE(third->exitCode(), 3);
    QVERIFY(waitForLine(second, "activate"));
    // From here the copy that took the lock is gone, and the fourth start has to find the
    // listening one all the same.
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    QProcess* fourth = start(u"quiet"_s);
    QVERIFY(fourth->waitForFinished(10000));
    QCOMPARE(fourth->exitCode(), 3);
    QVERIFY(waitForLine(second, "activate"));
}

void TstSingleInstance::crashedCopyLeavesNothingInTheWay()
{
    QProcess* first = start(u"listen"_s);
    QVERIFY(waitForLine(first, "listening"));
    // On Unix this is SIGKILL: no destructor runs in the child, so nothing is tidied up.
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    // Used only to learn the lock file's name. It sees the same runtime folder, as init set the
    // variable in this process.
    SingleInstance probe(Name);
    // The lock file is still there, and so is the socket, with nobody behind them.
    QVERIFY(QFile::exists(runtime->filePath(QFileInfo(probe.LockPath()).fileName())));

    QProcess* second = start(u"listen"_s);
    QVERIFY(waitForLine(second, "locked"));
    QVERIFY(waitForLine(second, "listening"));
    QProcess* third = start(u"listen"_s);
    QVERIFY(third->waitForFinished(10000));
    QCOMPARE(third->exitCode(), 3);
    QVERIFY(waitForLine(second, "activate"));
}

void TstSingleInstance::releaseLetsANewCopyStart()
{
    {
        // This copy lives in the test process, so its state can be asked directly and Release
        // called while the object still exists.
        SingleInstance here(Name);
        QVERIFY(!here.ActivateRunningCopy());
        QVERIFY(here.HoldsLock());
        QVERIFY(here.Listen());
        QVERIFY(here.ServerPath().startsWith(runtime->path()));

        QProcess* other = start(u"quiet"_s);
        // The child's request reaches us while we wait for it to end.
        bool activated = false;
        connect(&here, &SingleInstance::ActivateRequested, this, [&] { activated = true; });
        // The macro keeps the event loop running, which this copy needs to receive the request. A
        // blocking waitForFinished would stop it from answering.
        QTRY_VERIFY_WITH_TIMEOUT(other->state() == QProcess::NotRunning, 10000);
        QCOMPARE(other->exitCode(), 3);
        QTRY_VERIFY(activated);

        here.Release();
        QVERIFY(!here.HoldsLock());
        QVERIFY(!here.IsListening());
        // Starts while the object is still in scope, so the lock must have been given up by
        // Release and not by the destructor.
        QProcess* next = start(u"listen"_s);
        QVERIFY(waitForLine(next, "locked"));
        QVERIFY(waitForLine(next, "listening"));
    }
}

void TstSingleInstance::copyThatNoLongerAnswersLetsANewCopyStart()
{
    // A copy past its event loop still has its socket open until it ends;
    // a start at that moment must not take its silence for a window.
    QProcess* ending = start(u"ending"_s);
    QVERIFY(waitForLine(ending, "listening"));
    QProcess* next = start(u"listen"_s);
    // The ending copy still has the lock, but gives no answer. The new one must therefore report
    // "not locked" and go on, not exit with 3.
    QVERIFY(waitForLine(next, "not locked"));
    QVERIFY(waitForLine(next, "listening"));
    QCOMPARE(next->state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    // Decided before any test object exists, and before QTest could read "--child" as an option of
    // its own.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    TstSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
