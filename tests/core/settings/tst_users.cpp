#include "common/inifile.h"
#include "common/programfolder.h"
#include "settings/users.h"
#include "support/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A portable folder with learners of its own: Tom with settings, course
// list, statistics, a wrong character, a link and an old lock file.
bool makeLearners(const QString& folder)
{
    const QString tom = folder + u"/Users/Tom/"_s;
    return QDir().mkpath(tom + u"错字收集"_s) && touch(folder + u"/winwb86U.dat"_s) &&
           touch(folder + u"/Users/Tom.tcfg"_s, "[MainWnd]\r\nleft=7\r\n") &&
           touch(tom + u"课程列表.dat"_s, "list") && touch(tom + u"统计.db"_s, "stats") &&
           touch(tom + u"错字收集/a.txt"_s, "wrong") && touch(tom + u".keywell.lock"_s, "1\n") &&
           QFile::link(u"课程列表.dat"_s, tom + u"list-link"_s) &&
           IniFile::WriteString(folder + u"/Config.ini"_s, u"Users", u"LastUserName", u"Tom"_s);
}

// What the learners' folder holds of Tom after a copy, one line a file.
QStringList copiedTom(const QString& users)
{
    return {QString::fromUtf8(ReadFileBytes(users + u"Tom.tcfg"_s)),
            QString::fromUtf8(ReadFileBytes(users + u"Tom/课程列表.dat"_s)),
            QString::fromUtf8(ReadFileBytes(users + u"Tom/统计.db"_s)),
            QString::fromUtf8(ReadFileBytes(users + u"Tom/错字收集/a.txt"_s)),
            QFile::symLinkTarget(users + u"Tom/list-link"_s).section(u'/', -1),
            QFileInfo::exists(users + u"Tom/.keywell.lock"_s) ? u"lock copied"_s : u"no lock"_s};
}

const QStringList ExpectedTom{u"[MainWnd]\r\nleft=7\r\n"_s,
                              u"list"_s,
                              u"stats"_s,
                              u"wrong"_s,
                              u"课程列表.dat"_s,
                              u"no lock"_s};

// The child under a real read-only mount: the layout found as the program
// finds it, the list, the copy and a write to the folder, one line each.
int runReadOnly(const QString& folder, const QString& xdg)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    SetProgramFolder(folder, DetectDataLayout(folder, QFileInfo(folder).isWritable()));
    QStringList names = Users::List();
    names.sort();
    std::printf("layout %d\n", int(CurrentDataLayout()));
    std::printf("users %s\n", qPrintable(names.join(u',')));
    std::printf("last %s\n", qPrintable(Users::LastUserName()));
    std::printf("copy %d\n", int(Users::CopyFromReadOnlyFolder(u"Tom"_s)));
    WriteError error;
    CheckedFile::Write(folder + u"/Users/Tom.tcfg"_s, "changed", &error);
    std::printf("write %d\n", error.code);
    return 0;
}

} // namespace

class TstUsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listOfUsers();
    void noUsersFolder();
    void checkName_data();
    void checkName();
    void deleteUser();
    void deleteNeverFollowsLinks();
    void deleteRefusesDotNames();
    void lastUserName();
    void installedKeepsUsersInTheLearnersFolder();
    void readOnlyFolderKeepsItsLearners();
    void copyCutShortIsFinishedNextTime();
    void realReadOnlyMount();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString users;
};

void TstUsers::init()
{
    dir = std::make_unique<QTemporaryDir>();
    SetProgramFolder(dir->path());
    users = dir->filePath(u"Users/"_s);
    QVERIFY(QDir().mkpath(users));
}

void TstUsers::listOfUsers()
{
    QVERIFY(touch(users + u"Tom.tcfg"_s));
    QVERIFY(touch(users + u"a.b.tcfg"_s));
    QVERIFY(touch(users + u"张三.TCFG"_s));
    QVERIFY(touch(users + u".tcfg"_s));   // no name
    QVERIFY(touch(users + u"...tcfg"_s)); // would be ".."
    QVERIFY(touch(users + u"notes.txt"_s));
    QVERIFY(touch(users + u"a\nb.tcfg"_s));      // a name sign-in would refuse
    QVERIFY(QDir().mkpath(users + u"x.tcfg"_s)); // a folder is no user
    QVERIFY(QDir().mkpath(users + u"Tom"_s));
    QStringList names = Users::List();
    names.sort();
    QCOMPARE(names, (QStringList{u"Tom"_s, u"a.b"_s, u"张三"_s}));
}

void TstUsers::noUsersFolder()
{
    QVERIFY(QDir(users).removeRecursively());
    QVERIFY(Users::List().isEmpty());
}

void TstUsers::checkName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << u"Tom"_s << int(Users::NameOk);
    QTest::newRow("chinese") << u"张三"_s << int(Users::NameOk);
    QTest::newRow("inner blank and dots") << u"a b.c"_s << int(Users::NameOk);
    QTest::newRow("three dots") << u"..."_s << int(Users::NameOk);
    QTest::newRow("empty") << QString() << int(Users::NameEmpty);
    for (QChar c : u"\\/:*?\"<>|"_s)
        QTest::newRow(qPrintable(u"forbidden "_s + c))
            << (u"a"_s + c + u"b"_s) << int(Users::NameForbidden);
    QTest::newRow("dot") << u"."_s << int(Users::NameReserved);
    QTest::newRow("dot dot") << u".."_s << int(Users::NameReserved);
    QTest::newRow("line feed") << u"a\nb"_s << int(Users::NameControl);
    QTest::newRow("carriage return") << u"a\rb"_s << int(Users::NameControl);
    QTest::newRow("tab") << u"a\tb"_s << int(Users::NameControl);
    QTest::newRow("C1 control") << u"a\u0085b"_s << int(Users::NameControl);
    QTest::newRow("too many bytes for a file name")
        << QString(90, u'张') << int(Users::NameTooLong);
}

void TstUsers::checkName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(int(Users::CheckName(name)), expected);
}

void TstUsers::deleteUser()
{
    QVERIFY(touch(users + u"Tom.tcfg"_s));
    QVERIFY(QDir().mkpath(users + u"Tom/错字收集/sub"_s));
    QVERIFY(touch(users + u"Tom/课程列表.dat"_s));
    QVERIFY(touch(users + u"Tom/错字收集/sub/.hidden"_s));
    QVERIFY(touch(users + u"Ann.tcfg"_s));
    QCOMPARE(Users::Delete(u"Tom"_s), 0);
    QVERIFY(!QFile::exists(users + u"Tom.tcfg"_s));
    QVERIFY(!QFile::exists(users + u"Tom"_s));
    QVERIFY(QFile::exists(users + u"Ann.tcfg"_s));
    // A folder already removed by hand, or a user never saved, is no failure.
    QCOMPARE(Users::Delete(u"Ann"_s), 0);
    QCOMPARE(Users::Delete(u"Nobody"_s), 0);
}

void TstUsers::deleteNeverFollowsLinks()
{
    QTemporaryDir outside;
    QVERIFY(touch(outside.filePath(u"precious.txt"_s)));
    QVERIFY(QDir().mkpath(outside.filePath(u"folder"_s)));
    QVERIFY(touch(outside.filePath(u"folder/also.txt"_s)));

    // The user's folder is itself a link to data elsewhere.
    QVERIFY(touch(users + u"Tom.tcfg"_s));
    QVERIFY(QFile::link(outside.path(), users + u"Tom"_s));
    // Another user's folder holds links to a file and a folder outside.
    QVERIFY(QDir().mkpath(users + u"Ann"_s));
    QVERIFY(QFile::link(outside.filePath(u"precious.txt"_s), users + u"Ann/file"_s));
    QVERIFY(QFile::link(outside.filePath(u"folder"_s), users + u"Ann/dir"_s));

    QCOMPARE(Users::Delete(u"Tom"_s), 0);
    QCOMPARE(Users::Delete(u"Ann"_s), 0);
    QVERIFY(!QFileInfo(users + u"Tom"_s).isSymLink());
    QVERIFY(!QFileInfo::exists(users + u"Ann"_s));
    QVERIFY(QFile::exists(outside.filePath(u"precious.txt"_s)));
    QVERIFY(QFile::exists(outside.filePath(u"folder/also.txt"_s)));
}

void TstUsers::deleteRefusesDotNames()
{
    QVERIFY(touch(users + u"...tcfg"_s));
    QVERIFY(touch(dir->filePath(u"Config.ini"_s)));
    QCOMPARE(Users::Delete(u".."_s), Users::FileStep | Users::FolderStep);
    QCOMPARE(Users::Delete(u"."_s), Users::FileStep | Users::FolderStep);
    QVERIFY(QFile::exists(dir->filePath(u"Config.ini"_s)));
    QVERIFY(QFile::exists(users + u"...tcfg"_s));
}

void TstUsers::lastUserName()
{
    QCOMPARE(Users::LastUserName(), QString());
    QVERIFY(Users::SetLastUserName(u"Tom"_s));
    QCOMPARE(Users::LastUserName(), u"Tom"_s);
    QFile f(dir->filePath(u"Config.ini"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Users]\r\nLastUserName=Tom\r\n"));
    f.close();
    // Blanks around it go, and at most 259 characters are read.
    QVERIFY(Users::SetLastUserName(QString(300, u'x')));
    QCOMPARE(Users::LastUserName(), QString(259, u'x'));
}

// An installed copy keeps users and Config.ini in the learner's folder,
// made by the first write; nothing is looked for beside the programs.
void TstUsers::installedKeepsUsersInTheLearnersFolder()
{
    const QString xdg = dir->filePath(u"xdg"_s);
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    QVERIFY(QDir().mkpath(dir->filePath(u"prefix/bin"_s)));
    SetProgramFolder(dir->filePath(u"prefix/bin"_s), DataLayout::Installed);
    QVERIFY(touch(dir->filePath(u"Users/Ann.tcfg"_s)));
    QCOMPARE(Users::UsersFolder(), xdg + u"/keywell/Users/"_s);
    QCOMPARE(Users::SettingsPath(u"Tom"_s), xdg + u"/keywell/Users/Tom.tcfg"_s);
    QVERIFY(Users::List().isEmpty());
    QCOMPARE(Users::LastUserName(), QString());
    QVERIFY(Users::SetLastUserName(u"Tom"_s));
    QCOMPARE(Users::LastUserName(), u"Tom"_s);
    QVERIFY(QFile::exists(xdg + u"/keywell/Config.ini"_s));
    QVERIFY(!QFile::exists(dir->filePath(u"prefix/bin/Config.ini"_s)));
    QVERIFY(QDir().mkpath(xdg + u"/keywell/Users"_s));
    QVERIFY(touch(xdg + u"/keywell/Users/Tom.tcfg"_s));
    QCOMPARE(Users::List(), QStringList{u"Tom"_s});
    SetProgramFolder(dir->path());
}

// The program folder cannot be written: its learners are listed with the
// learners' folder's own, and one signing in is copied there whole, once.
void TstUsers::readOnlyFolderKeepsItsLearners()
{
    const QString xdg = dir->filePath(u"xdg"_s);
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    const QString ro = dir->filePath(u"ro"_s);
    QVERIFY(makeLearners(ro));
    SetProgramFolder(ro, DataLayout::PortableReadOnly);
    const QString mine = xdg + u"/keywell/Users/"_s;
    QVERIFY(QDir().mkpath(mine));
    QVERIFY(touch(mine + u"Ann.tcfg"_s));
    QVERIFY(touch(ro + u"/Users/Ann.tcfg"_s)); // listed once

    QStringList names = Users::List();
    names.sort();
    QCOMPARE(names, (QStringList{u"Ann"_s, u"Tom"_s}));
    QCOMPARE(Users::LastUserName(), u"Tom"_s);
    QCOMPARE(Users::CopyFromReadOnlyFolder(u"Ann"_s), Users::NothingToCopy);
    QCOMPARE(Users::CopyFromReadOnlyFolder(u"Bob"_s), Users::NothingToCopy);

    QCOMPARE(Users::CopyFromReadOnlyFolder(u"Tom"_s), Users::Copied);
    QCOMPARE(copiedTom(mine), ExpectedTom);
    QCOMPARE(ReadFileBytes(ro + u"/Users/Tom.tcfg"_s), QByteArray("[MainWnd]\r\nleft=7\r\n"));
    // Told once: the copy is the learner's from now on.
    QCOMPARE(Users::CopyFromReadOnlyFolder(u"Tom"_s), Users::NothingToCopy);
    // The learner's own Config.ini takes over once written.
    QVERIFY(Users::SetLastUserName(u"Ann"_s));
    QCOMPARE(Users::LastUserName(), u"Ann"_s);

    // Deleting tries both places; the program folder's copy is the one left
    // when that folder really cannot be written.
    QCOMPARE(Users::Delete(u"Tom"_s), 0);
    QVERIFY(!QFileInfo::exists(mine + u"Tom.tcfg"_s));
    QVERIFY(!QFileInfo::exists(ro + u"/Users/Tom.tcfg"_s));
    SetProgramFolder(dir->path());
}

// A full disk stops the copy: no settings file marks it whole, so the next
// sign-in copies again and keeps what was copied before.
void TstUsers::copyCutShortIsFinishedNextTime()
{
    const QString xdg = dir->filePath(u"xdg"_s);
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    const QString ro = dir->filePath(u"ro"_s);
    QVERIFY(makeLearners(ro));
    SetProgramFolder(ro, DataLayout::PortableReadOnly);
    const QString mine = xdg + u"/keywell/Users/"_s;
    CheckedFile::SetStepHook([](const QString& path, WriteError::Step step) {
        return path.endsWith(u"统计.db"_s) && step == WriteError::Flush ? ENOSPC : 0;
    });
    WriteError error;
    const Users::CopyResult cut = Users::CopyFromReadOnlyFolder(u"Tom"_s, &error);
    CheckedFile::SetStepHook({});
    QCOMPARE(cut, Users::CopyFailed);
    QCOMPARE(error.path, mine + u"Tom/统计.db"_s);
    QCOMPARE(error.Reason(), u"磁盘已满"_s);
    QVERIFY(!QFileInfo::exists(mine + u"Tom.tcfg"_s));
    QVERIFY(!QFileInfo::exists(mine + u"Tom/统计.db"_s));

    QCOMPARE(Users::CopyFromReadOnlyFolder(u"Tom"_s), Users::Copied);
    QCOMPARE(copiedTom(mine), ExpectedTom);
    SetProgramFolder(dir->path());
}

// The same under a read-only bind mount (a mount namespace of the test's
// own), where the program's own check finds the folder not writable; root
// included, which a folder's permissions never stop.
void TstUsers::realReadOnlyMount()
{
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty()) QSKIP("no unshare(1) to make a mount namespace with");
    const QString ro = dir->filePath(u"ro"_s);
    const QString xdg = dir->filePath(u"xdg"_s);
    QVERIFY(makeLearners(ro));
    QProcess child;
    // Mapped to root in a user namespace of its own, which may make mounts.
    child.start(unshare, {u"--mount"_s, u"--map-root-user"_s, u"sh"_s, u"-c"_s,
                          u"mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" "
                          u"|| exit 77; exec \"$0\" --read-only \"$1\" \"$2\""_s,
                          QCoreApplication::applicationFilePath(), ro, xdg});
    QVERIFY(child.waitForFinished(20000));
    const QByteArray out = child.readAllStandardOutput();
    // Nothing said: no namespace or no mount was to be had (exit 77 or
    // unshare's own refusal), so the child never ran.
    if (out.isEmpty())
        QSKIP(qPrintable(u"this system makes no read-only bind mount here: "_s +
                         QString::fromLocal8Bit(child.readAllStandardError())));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(out, QByteArray("layout %1\nusers Tom\nlast Tom\ncopy %2\nwrite %3\n")
                      .replace("%1", QByteArray::number(int(DataLayout::PortableReadOnly)))
                      .replace("%2", QByteArray::number(int(Users::Copied)))
                      .replace("%3", QByteArray::number(EROFS)));
    QCOMPARE(copiedTom(xdg + u"/keywell/Users/"_s), ExpectedTom);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArrayView(argv[1]) == "--read-only")
        return runReadOnly(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstUsers test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_users.moc"
