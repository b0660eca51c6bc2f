#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProgramFolder : public QObject
{
    Q_OBJECT

    // A portable folder app/ (it holds the dictionary), an installed tree
    // prefix/bin + prefix/share/keywell, and the learner's folder xdg/keywell.
    QTemporaryDir root;

    QString at(const QString& relative) const { return root.path() + u'/' + relative; }

    static bool touch(const QString& path, const QByteArray& bytes = "x")
    {
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        // Never the real home: the learner's folder lies in the scratch tree.
        qputenv("XDG_DATA_HOME", QFile::encodeName(at(u"xdg"_s)));
        QVERIFY(touch(at(u"app/winwb86U.dat"_s)));
        QVERIFY(QDir().mkpath(at(u"prefix/bin"_s)));
        QVERIFY(QDir().mkpath(at(u"prefix/share/keywell"_s)));
    }

    void cleanup() { SetProgramFolder(QString()); }

    void defaultsToTheExecutablesFolder()
    {
        SetProgramFolder(QString());
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
    }

    void nativePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lesson") << u"/opt/Keywell"_s << u"Data\\中文测试\\如何使用.txt"_s
                                << u"/opt/Keywell/Data/中文测试/如何使用.txt"_s;
        QTest::newRow("folder keeps its end")
            << u"/opt/Keywell/"_s << u"Data\\中文测试\\"_s << u"/opt/Keywell/Data/中文测试/"_s;
        QTest::newRow("case kept") << u"/Opt/KeyWell"_s << u"Users\\Li\\课程列表.dat"_s
                                   << u"/Opt/KeyWell/Users/Li/课程列表.dat"_s;
        QTest::newRow("leading separator") << u"/k"_s << u"\\Error.wav"_s << u"/k/Error.wav"_s;
        QTest::newRow("empty names the folder") << u"/k"_s << QString() << u"/k/"_s;
    }
    void nativePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        SetProgramFolder(folder);
        QCOMPARE(NativePath(relative), expected);
    }

    // Where a data path is read from and where a writer puts it, for each
    // layout and each place the file may already be.
    void dataRoots_data()
    {
        QTest::addColumn<QString>("folder");  // the program folder under root
        QTest::addColumn<bool>("writable");   // whether the process may write it
        QTest::addColumn<QString>("placed");  // "learner", "shipped", "both" or ""
        QTest::addColumn<int>("layout");      // DataLayout: what detection makes of it
        QTest::addColumn<QString>("read");    // the path NativePath gives
        QTest::addColumn<QString>("written"); // the path WritablePath gives

        const QString app = u"app/"_s, share = u"prefix/share/keywell/"_s,
                      learner = u"xdg/keywell/"_s, bin = u"prefix/bin"_s;
        const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        // Portable and writable: the program folder is both roots; a copy in
        // the per-user folder is not looked at.
        row("portable, copies in both")
            << app << true << u"both"_s << int(DataLayout::Portable) << app << app;
        row("portable, shipped only")
            << app << true << u"shipped"_s << int(DataLayout::Portable) << app << app;
        row("portable, neither") << app << true << QString() << int(DataLayout::Portable) << app
                                 << app;
        row("portable read-only, learner's copy")
            << app << false << u"both"_s << int(DataLayout::PortableReadOnly) << learner << learner;
        row("portable read-only, shipped only")
            << app << false << u"shipped"_s << int(DataLayout::PortableReadOnly) << app << learner;
        row("portable read-only, neither")
            << app << false << QString() << int(DataLayout::PortableReadOnly) << learner << learner;
        row("installed, learner's copy")
            << bin << true << u"both"_s << int(DataLayout::Installed) << learner << learner;
        row("installed, learner's only")
            << bin << true << u"learner"_s << int(DataLayout::Installed) << learner << learner;
        row("installed, shipped only")
            << bin << true << u"shipped"_s << int(DataLayout::Installed) << share << learner;
        row("installed, neither") << bin << true << QString() << int(DataLayout::Installed)
                                  << learner << learner;
    }
    void dataRoots()
    {
        QFETCH(QString, folder);
        QFETCH(bool, writable);
        QFETCH(QString, placed);
        QFETCH(int, layout);
        QFETCH(QString, read);
        QFETCH(QString, written);

        QCOMPARE(int(DetectDataLayout(at(folder), writable)), layout);
        SetProgramFolder(at(folder), DataLayout(layout));
        // A fresh name per row, so no row sees another's files.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        const QString relative = u"Data\\中文测试\\"_s + name + u".txt"_s;
        const QString native = u"Data/中文测试/"_s + name + u".txt"_s;
        const QString shipped =
            layout == int(DataLayout::Installed) ? u"prefix/share/keywell/"_s : u"app/"_s;
        if (placed == u"shipped" || placed == u"both") QVERIFY(touch(at(shipped + native)));
        if (placed == u"learner" || placed == u"both")
            QVERIFY(touch(at(u"xdg/keywell/"_s + native)));

        QCOMPARE(NativePath(relative), at(read + native));
        QCOMPARE(UserPath(relative), at(written + native));
        const QString target = WritablePath(relative);
        QCOMPARE(target, at(written + native));
        // The writer finds the folder it writes into.
        QVERIFY(QFileInfo(QFileInfo(target).path()).isDir());
        QVERIFY(touch(target, "new"));
        QCOMPARE(NativePath(relative), target);
    }

    void installedRoots()
    {
        SetProgramFolder(at(u"prefix/bin"_s), DataLayout::Installed);
        QCOMPARE(SharedDataFolder(), at(u"prefix/share/keywell/"_s));
        QCOMPARE(UserDataFolder(), at(u"xdg/keywell/"_s));
        // The programs themselves stay in the program folder.
        QCOMPARE(ProgramFolder(), at(u"prefix/bin/"_s));
    }

    // A folder path names the folder in each root that has it, the learner's
    // first; WritablePath of a folder makes the folder itself.
    void folders()
    {
        SetProgramFolder(at(u"prefix/bin"_s), DataLayout::Installed);
        const QString tips = u"Data\\提示\\"_s;
        QVERIFY(DataFolders(tips).isEmpty());
        QVERIFY(QDir().mkpath(at(u"prefix/share/keywell/Data/提示"_s)));
        QCOMPARE(DataFolders(tips), QStringList{at(u"prefix/share/keywell/Data/提示/"_s)});
        QCOMPARE(NativePath(tips), at(u"prefix/share/keywell/Data/提示/"_s));
        QCOMPARE(WritablePath(tips), at(u"xdg/keywell/Data/提示/"_s));
        QVERIFY(QFileInfo(at(u"xdg/keywell/Data/提示"_s)).isDir());
        QCOMPARE(DataFolders(tips), (QStringList{at(u"xdg/keywell/Data/提示/"_s),
                                                 at(u"prefix/share/keywell/Data/提示/"_s)}));

        // Portable: one root, listed once.
        SetProgramFolder(at(u"app"_s));
        QVERIFY(QDir().mkpath(at(u"app/Data/提示"_s)));
        QCOMPARE(DataFolders(tips), QStringList{at(u"app/Data/提示/"_s)});
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
