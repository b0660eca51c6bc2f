/*
 * Checks how lesson folders are listed for the course tree and how a course is cut out of such a
 * listing, along with the text shown for file sizes. The folder tests create files under a
 * temporary program folder, list them with ListFolder and compare names, kinds and order;
 * CourseFrom then takes the entries and the index of the chosen one. The program folder, the
 * environment and the default locale belong to the whole process, so a test that changes the
 * folder or the locale sets it back at its end.
 */
#include "common/programfolder.h"
#include "lessons/coursetree.h"
#include "lessons/lessoncategory.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace CourseTree;

class TestCourseTree : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // The file stays empty, which is enough here: the listing tells lessons from other files
    // without needing any text in them. The folders are made first because QFile does not create
    // them.
    void touch(const QString& relative)
    {
        const QString path = NativePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SetProgramFolder(dir.path());
    }

    void formatFileSize_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << u"0 B"_s;
        QTest::newRow("1023") << quint64(1023) << u"1023 B"_s;
        QTest::newRow("1024") << quint64(1024) << u"1.00 KB"_s;
        // 1535 / 1024 is 1.499, which rounding would turn into 1.50.
        QTest::newRow("cut, not rounded") << quint64(1535) << u"1.49 KB"_s;
        // 1048575 / 1024 is 1023.999; rounded it would read 1024.00 KB, a value that belongs to
        // the next unit.
        QTest::newRow("just below 1 MB") << quint64(1048575) << u"1023.99 KB"_s;
        QTest::newRow("1 MB") << (quint64(1) << 20) << u"1.00 MB"_s;
        // Five times 2^29 is 2.5 times 2^30.
        QTest::newRow("2.5 GB") << (quint64(5) << 29) << u"2.50 GB"_s;
        QTest::newRow("1 TB") << (quint64(1) << 40) << u"1.00 TB"_s;
        QTest::newRow("1 PB") << (quint64(1) << 50) << u"1.00 PB"_s;
        QTest::newRow("1 EB") << (quint64(1) << 60) << u"1.00 EB"_s;
        // 2^64 - 1 is one byte short of 16 EB, so the cut gives 15.99.
        QTest::newRow("largest") << ~quint64(0) << u"15.99 EB"_s;
    }
    void formatFileSize()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormatFileSize(bytes), text);
    }

    // Built-in lessons, then folders, then other lesson files, each by name
    // ignoring case; files that are no lessons are left out.
    void listFolderOrder()
    {
        const QString base = u"Data\\英文打字\\基本键位\\"_s;
        for (const QString& name :
             {u"B05.txt"_s, u"B01.txt"_s, u"a.txt"_s, u"Z.TXT"_s, u"c.txt"_s, u"notes.doc"_s,
              u"b子\\x.txt"_s, u"A子\\deeper\\y.txt"_s, u"b子\\B02.txt"_s})
            touch(base + name);
        const QList<Entry> entries = ListFolder(base, CatBaseKey);
        QStringList names;
        QList<int> kinds;
        for (const Entry& e : entries) {
            names.append(e.name);
            kinds.append(e.kind);
        }
        // The files were created in another order, so this one comes from the listing. Z.TXT after
        // c.txt shows that case is ignored, in the extension as well: by character code Z would
        // come before a.
        QCOMPARE(names, (QStringList{u"B01.txt"_s, u"B05.txt"_s, u"A子"_s, u"b子"_s, u"a.txt"_s,
                                     u"c.txt"_s, u"Z.TXT"_s}));
        QCOMPARE(kinds, (QList<int>{BuiltIn, BuiltIn, Folder, Folder, Lesson, Lesson, Lesson}));
        // A folder that holds only a subfolder has nothing to expand.
        QCOMPARE(entries[2].holdsLesson, false);
        QCOMPARE(entries[3].holdsLesson, true);
        // A built-in name in a subfolder is an ordinary lesson.
        QCOMPARE(ListFolder(base + u"b子\\"_s, CatBaseKey).first().kind, int(Lesson));
        // Categories without a keyboard have no built-in lessons.
        touch(u"Data\\中文测试\\B01.txt"_s);
        // B01.txt is built in under CatBaseKey but an ordinary lesson here, so the kind depends on
        // the category passed in and not on the name alone.
        QCOMPARE(ListFolder(u"Data\\中文测试\\"_s, CatChiTest).first().kind, int(Lesson));
        QVERIFY(ListFolder(u"Data\\missing\\"_s, CatChiTest).isEmpty());
    }

    // Installed: the built-in tree and the learner's are listed as one, the
    // learner's copy of a name standing for both.
    void listFolderMergesLearnersAndBuiltInLessons()
    {
        // The learner's tree is then expected in xdg/keywell below the temporary folder, away from
        // the real home of whoever runs the test. The variable stays set for the tests that
        // follow.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"xdg"_s)));
        SetProgramFolder(dir.filePath(u"prefix/bin"_s), DataLayout::Installed);
        const QString base = u"Data\\英文打字\\数字键位\\"_s;
        // Writes to a full path instead of going through NativePath, because the test has to
        // choose which of the two trees gets the file. The copy of relative is needed since
        // replace changes the string it is called on.
        const auto place = [&](const QString& root, const QString& relative) {
            const QString path = dir.filePath(root) + u'/' + QString(relative).replace(u'\\', u'/');
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        const QString shipped = u"prefix/share/keywell"_s, learner = u"xdg/keywell"_s;
        for (const QString& name :
             {u"N01.txt"_s, u"N02.txt"_s, u"空\\readme.doc"_s, u"both\\x.doc"_s})
            place(shipped, base + name);
        for (const QString& name : {u"N02.txt"_s, u"mine.txt"_s, u"both\\y.txt"_s})
            place(learner, base + name);

        const QList<Entry> entries = ListFolder(base, CatNumKey);
        QStringList names;
        QList<int> kinds;
        for (const Entry& e : entries) {
            names.append(e.name);
            kinds.append(e.kind);
        }
        // N02.txt and the folder "both" lie in both trees and appear once each. The folder 空 holds
        // only a .doc file, yet it is listed, with holdsLesson false.
        QCOMPARE(names,
                 (QStringList{u"N01.txt"_s, u"N02.txt"_s, u"both"_s, u"空"_s, u"mine.txt"_s}));
        QCOMPARE(kinds, (QList<int>{BuiltIn, BuiltIn, Folder, Folder, Lesson}));
        // The lesson in the learner's half of "both" counts for the folder.
        QCOMPARE(entries[2].holdsLesson, true);
        QCOMPARE(entries[3].holdsLesson, false);
        QVERIFY(FolderHoldsLesson(base));
        QVERIFY(FolderHoldsLesson(base + u"both\\"_s));
        QVERIFY(!FolderHoldsLesson(base + u"空\\"_s));
        // Back to the single temporary folder, on which the later tests rely.
        SetProgramFolder(dir.path());
    }

    void courseFrom_data()
    {
        // An index into the siblings that courseFrom builds: 0 and 1 are B01 and B05, 2 is a
        // folder, 3 is B09, 4 a folder and 5 the user's file.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QStringList>("course");
        const QString f = u"Data\\英文打字\\基本键位\\"_s;
        QTest::newRow("from the first") << 0 << QStringList{f + u"B01.txt"_s, f + u"B05.txt"_s};
        QTest::newRow("from the middle") << 1 << QStringList{f + u"B05.txt"_s};
        // Starting at B09 the course stops at the folder x. In the same way the rows above stop at
        // "sub" and never get to B09.
        QTest::newRow("a folder ends it, a later built-in is not reached")
            << 3 << QStringList{f + u"B09.txt"_s};
        QTest::newRow("a user file") << 5 << QStringList{};
        QTest::newRow("a folder") << 2 << QStringList{};
    }
    void courseFrom()
    {
        QFETCH(int, chosen);
        QFETCH(QStringList, course);
        const QList<Entry> siblings{{u"B01.txt"_s, BuiltIn}, {u"B05.txt"_s, BuiltIn},
                                    {u"sub"_s, Folder},      {u"B09.txt"_s, BuiltIn},
                                    {u"x"_s, Folder},        {u"A.txt"_s, Lesson}};
        QCOMPARE(CourseFrom(u"Data\\英文打字\\基本键位\\"_s, siblings, chosen), course);
    }

    // The common characters are one course of forty lessons, level one
    // first, in that order whatever the collation: by pinyin 二 sorts
    // before 一, so the names are numbered through both levels.
    void commonCharacterCourse_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << u"C"_s;
        QTest::newRow("Chinese") << u"zh_CN"_s;
    }
    void commonCharacterCourse()
    {
        QFETCH(QString, locale);
        // The default locale governs how names are collated, so each row sorts the same files
        // under other rules.
        QLocale::setDefault(QLocale(locale));
        const QString base = StandardLessonCategories()[CatWbBase86].folder;
        const QString folder = base + u"常用字\\"_s;
        // The first ten built-in lessons of this category are not part of the common characters;
        // the size check below would catch a change in their number.
        const QStringList lessons = BuiltInLessons(CatWbBase86).mid(10);
        QCOMPARE(lessons.size(), 2 * CommonCharLessonsPerLevel);
        for (const QString& name : lessons)
            touch(base + name);
        // A user's file whose name begins like the lessons of level one; not being built in, it
        // has to come after all forty.
        touch(folder + u"一级常用字补充.txt"_s);

        const QList<Entry> entries = ListFolder(folder, CatWbBase86);
        QStringList names;
        for (const Entry& e : entries) {
            names.append(e.name);
            // The name is already appended, so size() counts from 1: entries 1 to 40 must be built
            // in and number 41 a plain lesson.
            QCOMPARE(e.kind, int(names.size() <= lessons.size() ? BuiltIn : Lesson));
        }
        QStringList expected;
        // The names carry their subfolder, which the listing leaves out; section drops what stands
        // before the first backslash.
        for (const QString& name : lessons)
            expected.append(name.section(u'\\', 1));
        QCOMPARE(names, expected + QStringList{u"一级常用字补充.txt"_s});
        // From the last lesson of level one the course goes on into level two.
        const QStringList course = CourseFrom(folder, entries, CommonCharLessonsPerLevel - 1);
        // Starting at index 19, the course takes lessons 20 to 40, which makes 21, and stops
        // before the user's file.
        QCOMPARE(course.size(), CommonCharLessonsPerLevel + 1);
        QCOMPARE(course.first(), folder + u"20.一级常用字20.txt"_s);
        QCOMPARE(course[1], folder + u"21.二级常用字01.txt"_s);
        QCOMPARE(course.last(), folder + u"40.二级常用字20.txt"_s);
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(TestCourseTree)
#include "tst_coursetree.moc"
