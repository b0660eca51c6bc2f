#include "common/programfolder.h"
#include "settings/users.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString users;
};

void TstUsers::init()
{
    dir = std::make_unique<QTemporaryDir>();
    SetProgramFolder(dir->path());
    users = dir->filePath(u"Users/"_qs);
    QVERIFY(QDir().mkpath(users));
}

void TstUsers::listOfUsers()
{
    QVERIFY(touch(users + u"Tom.tcfg"_qs));
    QVERIFY(touch(users + u"a.b.tcfg"_qs));
    QVERIFY(touch(users + u"张三.TCFG"_qs));
    QVERIFY(touch(users + u".tcfg"_qs));   // no name
    QVERIFY(touch(users + u"...tcfg"_qs)); // would be ".."
    QVERIFY(touch(users + u"notes.txt"_qs));
    QVERIFY(QDir().mkpath(users + u"x.tcfg"_qs)); // a folder is no user
    QVERIFY(QDir().mkpath(users + u"Tom"_qs));
    QStringList names = Users::List();
    names.sort();
    QCOMPARE(names, (QStringList{u"Tom"_qs, u"a.b"_qs, u"张三"_qs}));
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
    QTest::newRow("plain") << u"Tom"_qs << int(Users::NameOk);
    QTest::newRow("chinese") << u"张三"_qs << int(Users::NameOk);
    QTest::newRow("inner blank and dots") << u"a b.c"_qs << int(Users::NameOk);
    QTest::newRow("three dots") << u"..."_qs << int(Users::NameOk);
    QTest::newRow("empty") << QString() << int(Users::NameEmpty);
    for (QChar c : u"\\/:*?\"<>|"_qs)
        QTest::newRow(qPrintable(u"forbidden "_qs + c))
            << (u"a"_qs + c + u"b"_qs) << int(Users::NameForbidden);
    QTest::newRow("dot") << u"."_qs << int(Users::NameForbidden);
    QTest::newRow("dot dot") << u".."_qs << int(Users::NameForbidden);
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
    QVERIFY(touch(users + u"Tom.tcfg"_qs));
    QVERIFY(QDir().mkpath(users + u"Tom/错字收集/sub"_qs));
    QVERIFY(touch(users + u"Tom/课程列表.dat"_qs));
    QVERIFY(touch(users + u"Tom/错字收集/sub/.hidden"_qs));
    QVERIFY(touch(users + u"Ann.tcfg"_qs));
    QCOMPARE(Users::Delete(u"Tom"_qs), 0);
    QVERIFY(!QFile::exists(users + u"Tom.tcfg"_qs));
    QVERIFY(!QFile::exists(users + u"Tom"_qs));
    QVERIFY(QFile::exists(users + u"Ann.tcfg"_qs));
    // A folder already removed by hand, or a user never saved, is no failure.
    QCOMPARE(Users::Delete(u"Ann"_qs), 0);
    QCOMPARE(Users::Delete(u"Nobody"_qs), 0);
}

void TstUsers::deleteNeverFollowsLinks()
{
    QTemporaryDir outside;
    QVERIFY(touch(outside.filePath(u"precious.txt"_qs)));
    QVERIFY(QDir().mkpath(outside.filePath(u"folder"_qs)));
    QVERIFY(touch(outside.filePath(u"folder/also.txt"_qs)));

    // The user's folder is itself a link to data elsewhere.
    QVERIFY(touch(users + u"Tom.tcfg"_qs));
    QVERIFY(QFile::link(outside.path(), users + u"Tom"_qs));
    // Another user's folder holds links to a file and a folder outside.
    QVERIFY(QDir().mkpath(users + u"Ann"_qs));
    QVERIFY(QFile::link(outside.filePath(u"precious.txt"_qs), users + u"Ann/file"_qs));
    QVERIFY(QFile::link(outside.filePath(u"folder"_qs), users + u"Ann/dir"_qs));

    QCOMPARE(Users::Delete(u"Tom"_qs), 0);
    QCOMPARE(Users::Delete(u"Ann"_qs), 0);
    QVERIFY(!QFileInfo(users + u"Tom"_qs).isSymLink());
    QVERIFY(!QFileInfo::exists(users + u"Ann"_qs));
    QVERIFY(QFile::exists(outside.filePath(u"precious.txt"_qs)));
    QVERIFY(QFile::exists(outside.filePath(u"folder/also.txt"_qs)));
}

void TstUsers::deleteRefusesDotNames()
{
    QVERIFY(touch(users + u"...tcfg"_qs));
    QVERIFY(touch(dir->filePath(u"Config.ini"_qs)));
    QCOMPARE(Users::Delete(u".."_qs), Users::FileStep | Users::FolderStep);
    QCOMPARE(Users::Delete(u"."_qs), Users::FileStep | Users::FolderStep);
    QVERIFY(QFile::exists(dir->filePath(u"Config.ini"_qs)));
    QVERIFY(QFile::exists(users + u"...tcfg"_qs));
}

void TstUsers::lastUserName()
{
    QCOMPARE(Users::LastUserName(), QString());
    QVERIFY(Users::SetLastUserName(u"Tom"_qs));
    QCOMPARE(Users::LastUserName(), u"Tom"_qs);
    QFile f(dir->filePath(u"Config.ini"_qs));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Users]\r\nLastUserName=Tom\r\n"));
    f.close();
    // Blanks around it go, and at most 259 characters are read.
    QVERIFY(Users::SetLastUserName(QString(300, u'x')));
    QCOMPARE(Users::LastUserName(), QString(259, u'x'));
}

QTEST_GUILESS_MAIN(TstUsers)
#include "tst_users.moc"
