#include "common/programfolder.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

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
        SetProgramFolder(QString());
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
