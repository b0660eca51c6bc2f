// Crash trial: a child process saves the settings over and over, the way a
// close does, and is killed with SIGKILL at random moments. Whatever moment
// it dies in, the file must be exactly the file of one whole save.

#include "common/checkedfile.h"
#include "common/programfolder.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "settings/viewsettings.h"
#include "support/filebytes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Trials = 50;

// One close of generation g: the frame's keys, every view setting, the
// category table and a test record, all carrying g, in one batch.
bool saveGeneration(ProfileStore& store, int g)
{
    const ProfileStore::Batch batch(store);
    store.WriteProfileInt(u"MainWnd", u"left", g);
    store.WriteProfileInt(u"MainWnd", u"top", g);
    store.WriteProfileInt(u"MainWnd", u"LayoutMode", g % 2);
    // A full record table makes the file long enough to be caught mid-write.
    store.WriteProfileBinary(u"ChiTest", u"RecordData", QByteArray(240, char(g)));
    ViewSettings s;
    s.look.textColor = g;
    s.window.curPage = g;
    s.window.charOffset = g;
    s.window.fileName = u"Data\\中文测试\\%1.txt"_s.arg(g);
    s.window.entryIndex = g % CategoryCount;
    for (LessonCategory& c : s.categories)
        c.viewMode = g % 4;
    return s.Save(store);
}

// The child: saves generation after generation, saying so after each.
int runWriter(const QString& path)
{
    SetProgramFolder(QFileInfo(path).absolutePath());
    ProfileStore store;
    if (!store.SetFile(path)) return 2;
    const QDeadlineTimer deadline(20000);
    for (int g = 1; !deadline.hasExpired(); ++g) {
        if (!saveGeneration(store, g)) return 3;
        std::printf("saved %d\n", g);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class TstSaveCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedMidSaveLeavesOldOrNew();
};

void TstSaveCrash::killedMidSaveLeavesOldOrNew()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SetProgramFolder(dir.path());
    const QString path = dir.filePath(u"tom.tcfg"_s);

    // The file each generation leaves, made here through the same code.
    QHash<QByteArray, int> generationOf;
    auto expected = [&](int g) {
        const QString scratch = dir.filePath(u"expected.tcfg"_s);
        QFile::remove(scratch);
        ProfileStore store;
        store.SetFile(scratch);
        saveGeneration(store, 0);
        if (g > 0) saveGeneration(store, g);
        const QByteArray bytes = ReadFileBytes(scratch);
        generationOf.insert(bytes, g);
        QFile::remove(scratch);
        return bytes;
    };
    const QByteArray start = expected(0);

    QRandomGenerator random(20240501);
    int midWrite = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(start), start.size());
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {u"--writer"_s, path});
        QVERIFY(child.waitForStarted());
        // Wait for a random number of saves, then kill at a random moment
        // within the next one.
        const int saves = random.bounded(1, 6);
        int reported = 0;
        QByteArray out;
        QDeadlineTimer deadline(10000);
        while (reported < saves && !deadline.hasExpired()) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
            reported = out.count("saved ");
        }
        QVERIFY2(reported >= saves, child.readAllStandardError().constData());
        QThread::usleep(random.bounded(0, 3000));
        ::kill(child.processId(), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        out += child.readAllStandardOutput();
        reported = out.count("saved ");

        const QByteArray bytes = ReadFileBytes(path);
        // Only the last reported save or the one after it can be on disk.
        for (int g : {reported, reported + 1})
            if (!generationOf.contains(bytes)) expected(g);
        QVERIFY2(generationOf.contains(bytes),
                 qPrintable(u"trial %1: the file is no whole save (%2 bytes)"_s.arg(trial).arg(
                     bytes.size())));
        const int g = generationOf.value(bytes);
        QVERIFY(g == reported || g == reported + 1);
        // No half-written file under a name a user list or lesson tree shows;
        // a hidden scratch file left behind marks a kill inside a write.
        const QDir folder(dir.path());
        QCOMPARE(folder.entryList(QDir::Files), QStringList{u"tom.tcfg"_s});
        const QStringList scratch =
            folder.entryList({u".tom.tcfg~*"_s}, QDir::Files | QDir::Hidden);
        if (!scratch.isEmpty()) ++midWrite;
        // The next write to the folder takes away what the kill left.
        const QString other = dir.filePath(u"other.txt"_s);
        QVERIFY(CheckedFile::Write(other, "x"));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"other.txt"_s, u"tom.tcfg"_s}));
        QVERIFY(QFile::remove(other));
    }
    qInfo("%d of %d kills landed inside a write", midWrite, Trials);
    // Most do (the flush to disk takes longest); none would mean the trial
    // never hit the moment it is about.
    QVERIFY(midWrite > 0);
}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArrayView(argv[1]) == "--writer") {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstSaveCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savecrash.moc"
