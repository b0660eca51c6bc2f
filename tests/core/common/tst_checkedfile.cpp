/*
 * Tests CheckedFile against real files, each test function working in its own QTemporaryDir. After
 * a failed save the old bytes must still be there and no scratch file may be left. Some failures
 * come from a step hook, which makes a chosen step fail with a chosen errno; others come from real
 * limits, permissions and locks. Results are judged by reading the bytes back, by the WriteError
 * and by a listing that shows hidden names. A failed check returns from the function at once, so
 * process-wide or folder changes are undone by a destructor or before the results are checked.
 */
#include "common/checkedfile.h"
#include "support/filebytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The two contents differ in length as well as in text, 20 bytes against 28, so a file that was
// cut short or only partly overwritten equals neither.
const QByteArray oldBytes = "[MainWnd]\r\nleft=10\r\n";
const QByteArray newBytes = "[MainWnd]\r\nleft=20\r\ntop=30\r\n";

// Uses plain QFile, so that preparing a file does not depend on the code under test. WriteOnly
// truncates what was there, and the destructor closes the file before the caller goes on.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Everything in the folder, hidden scratch files included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The hook is static state that outlives a test function. Resetting it in a destructor also covers
// the early return of a failed QVERIFY or QCOMPARE; otherwise the next test would run with a hook
// whose captured locals are gone.
struct HookGuard
{
    ~HookGuard() { CheckedFile::SetStepHook({}); }
};

} // namespace

class TstCheckedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failingStepKeepsTheOldFile_data();
    void failingStepKeepsTheOldFile();
    void failingNewFileLeavesNothing();
    void replacesKeepingPermissionsAndLinks();
    void writeNewAndCopyNeverReplace();
    void realWriteFailure();
    void readOnlyFolder();
    void probeFolder();
    void leftoversOfKilledSavesGo();
};

void TstCheckedFile::failingStepKeepsTheOldFile_data()
{
    // Each row names the step to fail, the errno it fails with and the text the user should get.
    // Different codes may share a text: ENOSPC and EDQUOT both read as a full disk, EACCES and
    // EPERM both as missing permission.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    const QString full = u"磁盘已满"_s, denied = u"没有写入权限"_s;
    QTest::newRow("open, no permission") << int(WriteError::Open) << EACCES << denied;
    QTest::newRow("open, read-only file system")
        << int(WriteError::Open) << EROFS << u"磁盘是只读的"_s;
    QTest::newRow("write, disk full") << int(WriteError::Write) << ENOSPC << full;
    QTest::newRow("write, quota") << int(WriteError::Write) << EDQUOT << full;
    QTest::newRow("flush, disk full") << int(WriteError::Flush) << ENOSPC << full;
    QTest::newRow("flush, i/o error") << int(WriteError::Flush) << EIO << u"不能写入，磁盘出错"_s;
    QTest::newRow("commit, not permitted") << int(WriteError::Commit) << EPERM << denied;
    QTest::newRow("commit, busy") << int(WriteError::Commit) << EBUSY << u"文件正被使用"_s;
    QTest::newRow("commit over a folder")
        << int(WriteError::Commit) << EISDIR << u"它是一个文件夹"_s;
    // Never the system's English text, even for a code without a name here.
    QTest::newRow("commit, unnamed code")
        << int(WriteError::Commit) << EHOSTDOWN << u"不能写入（错误代码 %1）"_s.arg(EHOSTDOWN);
}

void TstCheckedFile::failingStepKeepsTheOldFile()
{
    QFETCH(int, step);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(writeRaw(path, oldBytes));

    const HookGuard guard;
    QList<int> steps;
    // The hook is told the path the caller asked for, not a scratch name, which is why it can be
    // compared with path. A non-zero return makes the step fail with that errno; 0 lets the save
    // go on.
    CheckedFile::SetStepHook([&](const QString& p, WriteError::Step s) {
        steps << int(s);
        return p == path && int(s) == step ? code : 0;
    });
    WriteError error;
    QVERIFY(!CheckedFile::Write(path, newBytes, &error));
    QCOMPARE(error.path, path);
    QCOMPARE(int(error.step), step);
    QCOMPARE(error.code, code);
    QCOMPARE(error.Reason(), reason);
    // The steps before the failing one ran, none after it.
    QCOMPARE(steps.last(), step);
    // Relies on Open being 0 and on the steps being numbered in the order they run, one hook call
    // for each. For a failing Flush the list is 0, 1, 2, so its size is 3, which is step + 1.
    QCOMPARE(steps.size(), step + 1);
    QCOMPARE(ReadFileBytes(path, "<unreadable>"), oldBytes);
    // The listing includes hidden entries, so a scratch file left by the failed save would show up
    // as a second name.
    QCOMPARE(entries(dir.path()), QStringList{u"tom.tcfg"_s});

    // Once the trouble is gone the same call goes through.
    CheckedFile::SetStepHook({});
    // The same error object is passed again, and the old file is now replaced in full.
    QVERIFY(CheckedFile::Write(path, newBytes, &error));
    QCOMPARE(ReadFileBytes(path, "<unreadable>"), newBytes);
    QCOMPARE(entries(dir.path()), QStringList{u"tom.tcfg"_s});
}

void TstCheckedFile::failingNewFileLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"课程列表.dat"_s);
    const HookGuard guard;
    // Counts with an int because an enum has no ++. Each pass installs a new hook over the last
    // one, and the guard outside the loop clears the final one.
    for (int step = WriteError::Open; step <= WriteError::Commit; ++step) {
        CheckedFile::SetStepHook(
            [step](const QString&, WriteError::Step s) { return int(s) == step ? ENOSPC : 0; });
        // There was no file before, so neither a part of the target nor a scratch file may exist
        // afterwards. This call also shows that the error argument can be left out.
        QVERIFY(!CheckedFile::Write(path, newBytes));
        QVERIFY(entries(dir.path()).isEmpty());
    }
}

void TstCheckedFile::replacesKeepingPermissionsAndLinks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(writeRaw(path, oldBytes));
    // Mode 0640 is neither the 0600 usual for temporary files nor the 0644 that a umask of 022
    // gives, so it can only come from the file being replaced.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    QVERIFY(CheckedFile::Write(path, newBytes));
    QCOMPARE(ReadFileBytes(path, "<unreadable>"), newBytes);
    // On Unix QFile::permissions also reports what the current user may do, in the User bits. They
    // were not part of mode and have to be masked out before comparing.
    const auto userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(QFile::permissions(path) & ~userBits, mode);

    // A link stays a link; the file it points to gets the bytes.
    const QString link = dir.filePath(u"link.tcfg"_s);
    QVERIFY(QFile::link(path, link));
    // Renaming a scratch file onto the link's own name would turn the link into a plain file and
    // leave its target with the former bytes, so the link must be resolved first.
    QVERIFY(CheckedFile::Write(link, oldBytes));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFileBytes(path, "<unreadable>"), oldBytes);
}

void TstCheckedFile::writeNewAndCopyNeverReplace()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"source.txt"_s);
    const QString target = dir.filePath(u"lesson.txt"_s);
    QVERIFY(writeRaw(source, newBytes));

    // The target does not exist yet, so this copy has to succeed; the same call is refused below,
    // once the file is there.
    QVERIFY(CheckedFile::Copy(source, target));
    QCOMPARE(ReadFileBytes(target, "<unreadable>"), newBytes);

    // Gives the target bytes that differ from the source, so that a replacement by either call
    // below would be noticed.
    QVERIFY(writeRaw(target, oldBytes));
    WriteError error;
    QVERIFY(!CheckedFile::Copy(source, target, &error));
    QCOMPARE(error.code, EEXIST);
    // The clash is reported by the last step, the one that gives the file its final name.
    QCOMPARE(error.step, WriteError::Commit);
    QVERIFY(!CheckedFile::WriteNew(target, newBytes, &error));
    QCOMPARE(error.code, EEXIST);
    QCOMPARE(ReadFileBytes(target, "<unreadable>"), oldBytes);

    // A source that cannot be read names the source, and says it is a read.
    QVERIFY(!CheckedFile::Copy(dir.filePath(u"missing.txt"_s), dir.filePath(u"x.txt"_s), &error));
    QCOMPARE(error.step, WriteError::Read);
    QCOMPARE(error.path, dir.filePath(u"missing.txt"_s));
    QCOMPARE(error.Reason(), u"文件或文件夹不存在"_s);
    // A folder as the source fails as a read too, with its own reason.
    QVERIFY(!CheckedFile::Copy(dir.path(), dir.filePath(u"x.txt"_s), &error));
    QCOMPARE(error.Reason(), u"它是一个文件夹"_s);
    // Only the beginning is compared, which leaves the wording after the first sentence free.
    QVERIFY(error.Message().startsWith(u"无法读取文件“%1”：它是一个文件夹。"_s.arg(dir.path())));
    // Neither x.txt nor a scratch file came from the refused calls.
    QCOMPARE(entries(dir.path()), (QStringList{u"lesson.txt"_s, u"source.txt"_s}));
}

// A real short write from the kernel, not the seam: the file size limit
// stops the write partway, as a full disk would.
void TstCheckedFile::realWriteFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(writeRaw(path, oldBytes));
    rlimit before{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, write() returns EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, so an ordinary process may raise it again. Of the 10000
    // bytes at most 4096 fit, and the rest is refused.
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    WriteError error;
    const bool written = CheckedFile::Write(path, QByteArray(10000, 'x'), &error);
    // Limit and handler are put back before any result is checked: a failed check returns, and the
    // small limit would then hold for everything the process writes later.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(error.step, WriteError::Write);
    QCOMPARE(error.code, EFBIG);
    QCOMPARE(error.Reason(), u"文件太大"_s);
    QCOMPARE(ReadFileBytes(path, "<unreadable>"), oldBytes);
    QCOMPARE(entries(dir.path()), QStringList{u"tom.tcfg"_s});
}

void TstCheckedFile::readOnlyFolder()
{
    if (geteuid() == 0)
        QSKIP("running as root: a folder without write permission is still writable "
              "(the seam covers this case in failingStepKeepsTheOldFile)");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(writeRaw(path, oldBytes));
    // The folder can still be listed and entered, but no entry can be made in it. The old file
    // itself stays writable, so the failure at Open shows that a save needs a new file beside it.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    WriteError error;
    const bool written = CheckedFile::Write(path, newBytes, &error);
    const bool probed = CheckedFile::ProbeFolder(dir.path());
    // Write permission comes back before the checks, since QTemporaryDir needs it to remove the
    // file and a failed check would return first.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QVERIFY(!probed);
    QCOMPARE(error.step, WriteError::Open);
    QCOMPARE(error.Reason(), u"没有写入权限"_s);
    QCOMPARE(ReadFileBytes(path, "<unreadable>"), oldBytes);
}

void TstCheckedFile::probeFolder()
{
    QTemporaryDir dir;
    QVERIFY(CheckedFile::ProbeFolder(dir.path()));
    QVERIFY(entries(dir.path()).isEmpty());

    WriteError error;
    // The path is reported exactly as it was passed, trailing slash included.
    const QString missing = dir.filePath(u"Users/"_s);
    QVERIFY(!CheckedFile::ProbeFolder(missing, &error));
    QCOMPARE(error.path, missing);
    QCOMPARE(error.code, ENOENT);

    const HookGuard guard;
    // Fails whatever step and path come first, so the test needs no knowledge of the name the
    // probe uses.
    CheckedFile::SetStepHook([](const QString&, WriteError::Step) { return EROFS; });
    QVERIFY(!CheckedFile::ProbeFolder(dir.path(), &error));
    QCOMPARE(error.Reason(), u"磁盘是只读的"_s);
}

// What a save killed before its rename leaves goes with the folder's next
// write; files that only look alike, and scratch files of saves still
// running, stay.
void TstCheckedFile::leftoversOfKilledSavesGo()
{
    QTemporaryDir dir;
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // flush() has to come before setFileTime(): bytes still in the buffer would be written on
    // close and set the modification time to now.
    auto make = [&](const QString& name, const QDateTime& written) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write("half") == 4 && f.flush() &&
               f.setFileTime(written, QFileDevice::FileModificationTime);
    };
    // The scratch form is a dot, the target's name, "~keywell-" and twelve lower-case hex digits.
    // The names belong to different targets, yet one save of tom.tcfg has to clear them all.
    const QStringList stale = {
        u".tom.tcfg~keywell-0123456789ab"_s, u".课程列表.dat~keywell-00000000cdef"_s,
        u".~keywell-abcdefabcdef"_s, // the form of a name too long to keep
    };
    // As old as the stale files, so age cannot be what saves them; each name misses the form in
    // one point or more.
    const QStringList alike = {
        u".tom.tcfg~keywell-0123456789a"_s,   // a digit short
        u".tom.tcfg~keywell-0123456789abc"_s, // a digit over
        u".tom.tcfg~keywell-0123456789AB"_s,  // not ours: capitals
        u"tom.tcfg~keywell-0123456789ab"_s,   // not hidden
        u".tom.tcfg~0123456789ab"_s,          // no mark
        u"notes.txt"_s,
    };
    for (const QString& name : stale + alike)
        QVERIFY2(make(name, hourAgo), qPrintable(name));
    // Written after this save begins: another save's, still under way.
    const QString future = u".a.txt~keywell-00000000000f"_s;
    QVERIFY(make(future, QDateTime::currentDateTime().addSecs(3600)));
    // Old, but locked by a writer that is still alive.
    const QString locked = u".b.txt~keywell-0000000000aa"_s;
    QVERIFY(make(locked, hourAgo));
    // flock() locks belong to the open file, not to the process, so this lock also stands in the
    // way of a second open made by CheckedFile in this same process. The descriptor must stay open
    // until Write has returned.
    const int lockFd = ::open(QFile::encodeName(dir.filePath(locked)).constData(), O_RDONLY);
    QVERIFY(lockFd >= 0 && ::flock(lockFd, LOCK_EX) == 0);
    // The scratch form on what is not a plain file.
    const QString folder = u".c.txt~keywell-0000000000bb"_s;
    QVERIFY(QDir(dir.path()).mkdir(folder));
    const QString link = u".d.txt~keywell-0000000000cc"_s;
    // The link points to an old plain file, so judging it by its target would make it look like a
    // leftover.
    QVERIFY(QFile::link(dir.filePath(u"notes.txt"_s), dir.filePath(link)));

    QVERIFY(CheckedFile::Write(dir.filePath(u"tom.tcfg"_s), newBytes));
    ::close(lockFd);

    QStringList kept = alike + QStringList{future, locked, folder, link, u"tom.tcfg"_s};
    // Both lists are sorted the same way here, because QDir orders names by its own rule, ignoring
    // case.
    kept.sort();
    QStringList got = entries(dir.path());
    got.sort();
    QCOMPARE(got, kept);
    QCOMPARE(ReadFileBytes(dir.filePath(u"tom.tcfg"_s)), newBytes);
    // The link's target was neither removed nor changed through the link.
    QCOMPARE(ReadFileBytes(dir.filePath(u"notes.txt"_s)), QByteArray("half"));
}

QTEST_GUILESS_MAIN(TstCheckedFile)
#include "tst_checkedfile.moc"
