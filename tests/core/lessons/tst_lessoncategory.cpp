/*
 * Checks which lesson paths count as built in, how a saved category index and file name turn into
 * the current lesson, and what a new user starts with. Each _data method lays out rows, and the
 * test of the same name runs once for each row and fetches the columns by name, so the names in
 * addColumn and QFETCH must agree. Paths keep the backslashes of stored names; turning them into
 * real ones depends on the program folder, which is shared by the whole process.
 */
#include "common/programfolder.h"
#include "lessons/currentlesson.h"
#include "lessons/lessoncategory.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLessonCategory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInLessons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("key lesson") << u"Data\\英文打字\\基本键位\\B05.txt"_s << true;
        // Folder and file name are both compared without regard to case, so data and b05.TXT still
        // name the lesson of the row above.
        QTest::newRow("any case") << u"data\\英文打字\\基本键位\\b05.TXT"_s << true;
        QTest::newRow("user file beside them") << u"Data\\英文打字\\基本键位\\A.txt"_s << false;
        // The folder has to be the category's own: a known file name one level deeper is no
        // built-in lesson.
        QTest::newRow("in a subfolder") << u"Data\\英文打字\\基本键位\\旧\\B05.txt"_s << false;
        QTest::newRow("other category's folder") << u"Data\\英文打字\\数字键位\\B05.txt"_s << false;
        QTest::newRow("number keys") << u"Data\\英文打字\\数字键位\\N06.txt"_s << true;
        QTest::newRow("no N07") << u"Data\\英文打字\\数字键位\\N07.txt"_s << false;
        QTest::newRow("radicals 98")
            << u"Data\\五笔打字\\五笔基础98版\\字根练习\\字根练习05.txt"_s << true;
        QTest::newRow("basic 86")
            << u"Data\\五笔打字\\五笔基础86版\\基础练习\\09.（1500常用字）.txt"_s << true;
        QTest::newRow("common characters")
            << u"Data\\五笔打字\\五笔基础86版\\基础练习\\常用字\\01.一级常用字01.txt"_s << true;
        QTest::newRow("common characters, level two, 98")
            << u"Data\\五笔打字\\五笔基础98版\\基础练习\\常用字\\40.二级常用字20.txt"_s << true;
        QTest::newRow("common characters without their number")
            << u"Data\\五笔打字\\五笔基础86版\\基础练习\\常用字\\一级常用字01.txt"_s << false;
        QTest::newRow("common characters outside their folder")
            << u"Data\\五笔打字\\五笔基础86版\\基础练习\\01.一级常用字01.txt"_s << false;
        QTest::newRow("basic name in the radical folder")
            << u"Data\\五笔打字\\五笔基础86版\\字根练习\\01.一级简码.txt"_s << false;
        QTest::newRow("articles have none") << u"Data\\英文打字\\文章练习\\B01.txt"_s << false;
        QTest::newRow("the guide is no course") << u"Data\\中文测试\\如何使用.txt"_s << false;
        QTest::newRow("name alone") << u"B01.txt"_s << false;
        QTest::newRow("forward slashes") << u"Data/英文打字/基本键位/B01.txt"_s << false;
    }
    void builtInLessons()
    {
        QFETCH(QString, path);
        QFETCH(bool, builtIn);
        QCOMPARE(IsBuiltInLesson(path), builtIn);
    }

    void currentFromSettings_data()
    {
        QTest::addColumn<int>("entryIndex");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("namesLesson");
        const QString b1 = u"Data\\英文打字\\基本键位\\B01.txt"_s;
        QTest::newRow("valid") << 0 << b1 << 0 << b1 << true;
        // Indexes 0 to 10 are valid, so 10 keeps its file, while 11 and -1 in the rows below fall
        // back to category 8 and its bare folder, dropping the file they came with.
        QTest::newRow("last index") << 10 << u"Users\\李\\错字收集\\1.txt"_s << 10
                                    << u"Users\\李\\错字收集\\1.txt"_s << true;
        QTest::newRow("index 11") << 11 << b1 << 8 << u"Data\\中文测试\\"_s << false;
        QTest::newRow("index -1") << -1 << b1 << 8 << u"Data\\中文测试\\"_s << false;
        // A name that ends in a backslash is kept as a folder, but NamesLesson is false for it.
        QTest::newRow("folder chosen") << 2 << u"Data\\英文打字\\文章练习\\"_s << 2
                                       << u"Data\\英文打字\\文章练习\\"_s << false;
        QTest::newRow("no file") << 9 << QString() << 9 << QString() << false;
    }
    void currentFromSettings()
    {
        QFETCH(int, entryIndex);
        QFETCH(QString, fileName);
        QFETCH(int, category);
        QFETCH(QString, file);
        QFETCH(bool, namesLesson);
        const CurrentLesson current = CurrentLesson::FromSettings(entryIndex, fileName);
        QCOMPARE(current.category, category);
        QCOMPARE(current.file, file);
        QCOMPARE(current.NamesLesson(), namesLesson);
        // FullPath resolves against the program folder, so a known one is set first and an empty
        // one afterwards for the tests that follow. Rows without a lesson expect an empty path.
        SetProgramFolder(u"/k"_s);
        QCOMPARE(current.FullPath(), namesLesson ? NativePath(file) : QString());
        SetProgramFolder(QString());
    }

    void newUserStartsWithTheGuide()
    {
        const CurrentLesson fresh;
        QCOMPARE(fresh.category, int(CatChiTest));
        QCOMPARE(fresh.file, u"Data\\中文测试\\如何使用.txt"_s);
        QVERIFY(fresh.NamesLesson());
    }
};

QTEST_GUILESS_MAIN(TestLessonCategory)
#include "tst_lessoncategory.moc"
