/*
 * Checks the saved course of a user: the file it lives in, the exact bytes written, the lines
 * taken back from it, and how the list moves from one lesson to the next. The tests share one
 * temporary program folder, set up by initTestCase, and most of them one list file in it. Expected
 * bytes are built by hand, so a save is not judged by the class's own reader.
 */
#include "common/programfolder.h"
#include "lessons/clessonlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// UTF-16LE bytes of a text, written out by hand.
QByteArray le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        // The low byte goes first: 英, U+82F1, becomes F1 82, and a carriage return becomes 0D 00.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

const QString base = u"Data\\英文打字\\基本键位\\"_s;

} // namespace

class TestLessonList : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString listPath;

    // A QVERIFY that fails in here leaves only this helper; the calling test runs on, though it is
    // marked as failed.
    void writeList(const QByteArray& bytes)
    {
        QFile file(listPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray listBytes() const
    {
        QFile file(listPath);
        // The placeholder keeps a file that can't be opened from comparing equal to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    void touchLesson(const QString& relative)
    {
        QFile file(NativePath(relative));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("asdf");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SetProgramFolder(dir.path());
        // Save does not create this folder, as saveFailsWithoutAFolder shows, so it has to exist
        // before a test writes the list.
        QVERIFY(QDir().mkpath(dir.filePath(u"Users/小李"_s)));
        listPath = CLessonList::PathFor(u"小李"_s);
    }

    void pathOfAUser() { QCOMPARE(listPath, dir.path() + u"/Users/小李/课程列表.dat"_s); }

    void savesByteForByte()
    {
        CLessonList list;
        list.SetPath(listPath);
        list.SetCourse({base + u"B05.txt"_s, base + u"B06.txt"_s});
        QVERIFY(list.Save());
        QCOMPARE(listBytes(), QByteArray("\xFF\xFE") + le(base + u"B05.txt\r\n"_s) +
                                  le(base + u"B06.txt\r\n"_s));

        // An emptied list is still written, as the bare mark, which the "mark only" row of
        // load_data reads back as a valid empty course.
        list.Clear();
        QVERIFY(list.Save());
        QCOMPARE(listBytes(), QByteArray("\xFF\xFE"));
    }

    void roundTrip()
    {
        CLessonList list;
        list.SetPath(listPath);
        QStringList course;
        for (int i = 3; i <= 12; ++i)
            course << base + u"B%1.txt"_s.arg(i, 2, 10, QLatin1Char('0'));
        list.SetCourse(course);
        QVERIFY(list.Save());
        const QByteArray saved = listBytes();

        CLessonList back;
        back.SetPath(listPath);
        // Load drops what stands before the current lesson, so naming the first one brings back
        // all ten, B03 to B12.
        QVERIFY(back.Load(course.first()));
        QCOMPARE(back.Lessons(), course);
        QVERIFY(back.Save());
        QCOMPARE(listBytes(), saved);
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("current");
        // Tells whether the file could be read as a list, not whether the current lesson was in
        // it: without that lesson Load still returns true and the list ends up empty.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("lessons");
        const QByteArray mark("\xFF\xFE");
        const QString b3 = base + u"B03.txt"_s, b4 = base + u"B04.txt"_s, b5 = base + u"B05.txt"_s;
        QTest::newRow("lines before the current one are dropped")
            << mark + le(b3 + u"\r\n"_s + b4 + u"\r\n"_s + b5 + u"\r\n"_s) << b4 << true
            << QStringList{b4, b5};
        QTest::newRow("current matched ignoring case")
            << mark + le(b3 + u"\r\n"_s + b4 + u"\r\n"_s) << b3.toUpper() << true
            << QStringList{b3, b4};
        QTest::newRow("trimmed, blank lines and lone LF")
            << mark + le(u" \t"_s + b3 + u"  \r\r\n\r\n\n   \r\n"_s + b4 + u" \n"_s + b5) << b3
            << true << QStringList{b3, b4, b5};
        // The kept tab makes the line differ from b3, so the current lesson is not found and
        // nothing remains.
        QTest::newRow("a tab at the end stays")
            << mark + le(b3 + u"\t\r\n"_s) << b3 << true << QStringList{};
        QTest::newRow("current file not listed")
            << mark + le(b3 + u"\r\n"_s) << b5 << true << QStringList{};
        // The line built on base has as many steps up as base has folders, three, so it ends at
        // x.txt beside Data and is skipped in spite of its beginning. Under Users the .tcfg file
        // is skipped, while the lesson in a user's subfolder stays.
        QTest::newRow("lines leading out of the folders are skipped")
            << mark + le(b3 + u"\r\n..\\..\\etc\\hostname\r\n"_s + base +
                         u"..\\..\\..\\x.txt\r\n/etc/passwd\r\nUsers\\bob.tcfg\r\n"_s + b4 +
                         u"\r\nUsers\\小李\\错字收集\\a.txt\r\n"_s)
            << b3 << true << QStringList{b3, b4, u"Users\\小李\\错字收集\\a.txt"_s};
        QTest::newRow("mark only") << mark << b3 << true << QStringList{};
        QTest::newRow("no mark") << le(b3 + u"\r\n"_s) << b3 << false << QStringList{};
        QTest::newRow("big-endian mark")
            << QByteArray("\xFE\xFF") + le(b3) << b3 << false << QStringList{};
        QTest::newRow("empty file") << QByteArray() << b3 << false << QStringList{};
    }
    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, current);
        QFETCH(bool, ok);
        QFETCH(QStringList, lessons);
        writeList(file);
        CLessonList list;
        list.SetPath(listPath);
        // A course set beforehand shows that Load replaces it, and that a refused file leaves the
        // list empty, not with the old course.
        list.SetCourse({u"left over"_s});
        QCOMPARE(list.Load(current), ok);
        QCOMPARE(list.Lessons(), lessons);
        QCOMPARE(list.HasCurrent(), !lessons.isEmpty());
    }

    void loadWithoutAFile()
    {
        CLessonList list;
        list.SetPath(dir.filePath(u"Users/nobody/课程列表.dat"_s));
        list.SetCourse({u"left over"_s});
        QVERIFY(!list.Load(u"x"_s));
        QVERIFY(list.Lessons().isEmpty());
        QVERIFY(list.IsLastLesson());
    }

    void saveFailsWithoutAFolder()
    {
        CLessonList list;
        list.SetPath(dir.filePath(u"Users/nobody/课程列表.dat"_s));
        list.SetCourse({u"a"_s});
        WriteError error;
        QVERIFY(!list.Save(&error));
        QCOMPARE(error.code, ENOENT);
    }

    // B04 was deleted: after B03 comes B05, which is then the only lesson
    // left and the last one.
    void nextLessonSkipsMissingOnes()
    {
        touchLesson(base + u"B03.txt"_s);
        touchLesson(base + u"B05.txt"_s);
        QFile::remove(NativePath(base + u"B04.txt"_s));
        CLessonList list;
        list.SetCourse({base + u"B03.txt"_s, base + u"B04.txt"_s, base + u"B05.txt"_s});
        QVERIFY(!list.IsLastLesson());
        // The lesson in front is dropped, then those whose file is missing: B03, B04, B05 becomes
        // B05 alone. The next call drops B05 too and returns an empty string, as does one more
        // call on the empty list.
        QCOMPARE(list.GetNextLesson(), base + u"B05.txt"_s);
        QCOMPARE(list.Lessons(), QStringList{base + u"B05.txt"_s});
        QVERIFY(list.IsLastLesson());
        QCOMPARE(list.GetNextLesson(), QString());
        QVERIFY(list.Lessons().isEmpty());
        QVERIFY(list.IsLastLesson());
        QCOMPARE(list.GetNextLesson(), QString());
    }

    void nextLessonWhenAllAreMissing()
    {
        CLessonList list;
        // The last entry names a folder, which exists once nextLessonSkipsMissingOnes has run; it
        // is not taken for a lesson either.
        list.SetCourse(
            {base + u"B03.txt"_s, base + u"B08.txt"_s, base + u"B09.txt"_s, u"Data\\英文打字\\"_s});
        QCOMPARE(list.GetNextLesson(), QString());
        QVERIFY(list.Lessons().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLessonList)
#include "tst_clessonlist.moc"
