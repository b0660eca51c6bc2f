#include "common/programfolder.h"
#include "settings/users.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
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

QTEST_GUILESS_MAIN(TstUsers)
#include "tst_users.moc"
