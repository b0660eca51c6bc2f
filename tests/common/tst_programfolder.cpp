#include "common/programfolder.h"

#include <QCoreApplication>
#include <QTest>

class TestProgramFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("lesson") << u"/opt/Keywell"_qs << u"Data\\中文测试\\如何使用.txt"_qs
                                << u"/opt/Keywell/Data/中文测试/如何使用.txt"_qs;
        QTest::newRow("folder keeps its end")
            << u"/opt/Keywell/"_qs << u"Data\\中文测试\\"_qs << u"/opt/Keywell/Data/中文测试/"_qs;
        QTest::newRow("case kept") << u"/Opt/KeyWell"_qs << u"Users\\Li\\课程列表.dat"_qs
                                   << u"/Opt/KeyWell/Users/Li/课程列表.dat"_qs;
        QTest::newRow("leading separator") << u"/k"_qs << u"\\Error.wav"_qs << u"/k/Error.wav"_qs;
        QTest::newRow("empty names the folder") << u"/k"_qs << QString() << u"/k/"_qs;
    }
    void nativePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        SetProgramFolder(folder);
        QCOMPARE(NativePath(relative), expected);
        SetProgramFolder(QString());
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
