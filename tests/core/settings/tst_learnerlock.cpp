// One copy per learner: the lock of the user's folder, in one process and
// between real processes racing to sign the same learner in.

#include "common/programfolder.h"
#include "settings/learnerlock.h"
#include "settings/users.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int Races = 50;

// The child: signs in as name once told to go, says how it went, and holds
// what it got until its input ends.
int runSignIn(const QString& folder, const QString& name)
{
    SetProgramFolder(folder);
    std::puts("ready");
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line) || line != "go") return 2;
    LearnerLock lock;
    switch (Users::TakeLock(name, lock)) {
    case LearnerLock::Taken:
        std::puts("in");
        break;
    case LearnerLock::Held:
        std::printf("held %lld\n", static_cast<long long>(lock.Holder().pid));
        break;
    case LearnerLock::Failed:
        std::printf("failed %d\n", lock.Error());
        break;
    }
    std::fflush(stdout);
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// A child signing in, as a copy of the program would.
class SignIn
{
public:
    SignIn(const QString& folder, const QString& name)
    {
        process.start(QCoreApplication::applicationFilePath(), {u"--sign-in"_s, folder, name});
    }
    ~SignIn()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The next line it prints, or empty when none comes in time.
    QByteArray Line()
    {
        const QDeadlineTimer deadline(10000);
        while (!process.canReadLine() && !deadline.hasExpired() &&
               process.state() != QProcess::NotRunning)
            process.waitForReadyRead(20);
        return process.readLine().trimmed();
    }
    void Go() { process.write("go\n"); }
    // Ends it as a copy closing would.
    bool SignOut()
    {
        process.closeWriteChannel();
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    QProcess process;
};

} // namespace

class TstLearnerLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondHolderIsRefusedAndToldWho();
    void lockFileStaysForTheNextHolder();
    void twoProcessesRaceForOneLearner();
    void deadHolderBlocksNobody();
    void anotherLearnerIsFree();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TstLearnerLock::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    SetProgramFolder(dir->path());
}

void TstLearnerLock::secondHolderIsRefusedAndToldWho()
{
    LearnerLock first, second;
    QCOMPARE(Users::TakeLock(u"tom"_s, first), LearnerLock::Taken);
    QVERIFY(first.IsHeld());
    QCOMPARE(first.Path(), dir->filePath(u"Users/tom/.keywell.lock"_s));
    // Each sign-in opens the file anew: one process holds it only once too.
    QCOMPARE(Users::TakeLock(u"tom"_s, second), LearnerLock::Held);
    QVERIFY(!second.IsHeld());
    const LockHolder self = LearnerLock::Self();
    QCOMPARE(second.Holder().pid, qint64(QCoreApplication::applicationPid()));
    QCOMPARE(second.Holder().host, self.host);
    QCOMPARE(second.Holder().account, self.account);
    QVERIFY(!self.account.isEmpty());

    first.Release();
    QCOMPARE(Users::TakeLock(u"tom"_s, second), LearnerLock::Taken);
    // Handed over (from the sign-in dialog to the program), it stays held.
    LearnerLock kept = std::move(second);
    QVERIFY(kept.IsHeld());
    QVERIFY(!second.IsHeld());
    QCOMPARE(Users::TakeLock(u"tom"_s, first), LearnerLock::Held);
}

// A holder of an earlier session wrote a longer record: the new holder's
// record is read whole, and nothing of the old one is left in the file.
void TstLearnerLock::lockFileStaysForTheNextHolder()
{
    QVERIFY(QDir().mkpath(dir->filePath(u"Users/tom"_s)));
    const QString path = dir->filePath(u"Users/tom/.keywell.lock"_s);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("99999\na-very-long-host-name.example.org\nsomeone-else\n");
    }
    LearnerLock lock;
    QCOMPARE(Users::TakeLock(u"tom"_s, lock), LearnerLock::Taken);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const LockHolder self = LearnerLock::Self();
    QCOMPARE(f.readAll(), QByteArray::number(self.pid) + '\n' + self.host.toUtf8() + '\n' +
                              self.account.toUtf8() + '\n');
    lock.Release();
    QVERIFY(QFile::exists(path));
}

void TstLearnerLock::twoProcessesRaceForOneLearner()
{
    for (int race = 0; race < Races; ++race) {
        SignIn a(dir->path(), u"tom"_s), b(dir->path(), u"tom"_s);
        QCOMPARE(a.Line(), QByteArray("ready"));
        QCOMPARE(b.Line(), QByteArray("ready"));
        a.Go();
        b.Go();
        const QByteArray fromA = a.Line(), fromB = b.Line();
        const bool aIn = fromA == "in";
        SignIn& winner = aIn ? a : b;
        const QByteArray refused = aIn ? fromB : fromA;
        QVERIFY2((fromA == "in") != (fromB == "in"),
                 qPrintable(u"race %1: %2 / %3"_s.arg(race).arg(QString::fromUtf8(fromA),
                                                                QString::fromUtf8(fromB))));
        // The refused one names the winner, whose record is written by now
        // or not yet: never anyone else.
        QVERIFY2(refused == "held " + QByteArray::number(winner.process.processId()) ||
                     refused == "held 0",
                 refused.constData());
        QVERIFY(a.SignOut());
        QVERIFY(b.SignOut());
    }
}

void TstLearnerLock::deadHolderBlocksNobody()
{
    {
        SignIn crashed(dir->path(), u"tom"_s);
        QCOMPARE(crashed.Line(), QByteArray("ready"));
        crashed.Go();
        QCOMPARE(crashed.Line(), QByteArray("in"));
        ::kill(pid_t(crashed.process.processId()), SIGKILL);
        QVERIFY(crashed.process.waitForFinished(5000));
    }
    // Its file and record are left behind; the lock went with it.
    QVERIFY(QFile::exists(dir->filePath(u"Users/tom/.keywell.lock"_s)));
    SignIn next(dir->path(), u"tom"_s);
    QCOMPARE(next.Line(), QByteArray("ready"));
    next.Go();
    QCOMPARE(next.Line(), QByteArray("in"));
    QVERIFY(next.SignOut());
}

void TstLearnerLock::anotherLearnerIsFree()
{
    SignIn tom(dir->path(), u"tom"_s), ann(dir->path(), u"ann"_s);
    QCOMPARE(tom.Line(), QByteArray("ready"));
    QCOMPARE(ann.Line(), QByteArray("ready"));
    tom.Go();
    ann.Go();
    QCOMPARE(tom.Line(), QByteArray("in"));
    QCOMPARE(ann.Line(), QByteArray("in"));
    // A user signed in elsewhere is not deleted under them.
    QCOMPARE(Users::Delete(u"tom"_s), int(Users::HeldStep));
    QVERIFY(QFileInfo(dir->filePath(u"Users/tom"_s)).isDir());
    QVERIFY(tom.SignOut());
    QCOMPARE(Users::Delete(u"tom"_s), 0);
    QVERIFY(!QFileInfo::exists(dir->filePath(u"Users/tom"_s)));
    QVERIFY(ann.SignOut());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArrayView(argv[1]) == "--sign-in")
        return runSignIn(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstLearnerLock test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_learnerlock.moc"
