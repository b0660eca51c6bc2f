/*
 * Runs ImportLessonFiles on files written to a temporary folder and checks both its report and
 * what ends up on disk. The report sorts the input: added names, a count of failures, paths of
 * other files handed back, and names of files whose content is not text. The program folder is
 * process-wide state, set once before the tests; the installed test changes it for a while and
 * sets it again.
 */
#include "common/programfolder.h"
#include "lessons/lessonimport.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Files handed to a lesson folder: what is copied, what is refused and what
// comes back to the caller.
class TestLessonImport : public QObject
{
    Q_OBJECT

    QTemporaryDir programDir;
    QTemporaryDir outsideDir;

    // Writes a source file and returns its path, or an empty string when opening or writing fails,
    // so a caller can tell a broken set-up from a refused import.
    QString outside(const QString& name, const QByteArray& bytes)
    {
        const QString path = outsideDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(programDir.isValid() && outsideDir.isValid());
        SetProgramFolder(programDir.path());
        QVERIFY(QDir().mkpath(NativePath(u"Data\\中文测试\\"_s)));
    }

    void dropCopiesLessonsAndHandsBackTheRest()
    {
        const QString folder = u"Data\\中文测试\\"_s;
        const QString lesson = outside(u"新课.TXT"_s, "lesson");
        const QString picture = outside(u"背景.png"_s, "png");
        const QString taken = outside(u"已有.txt"_s, "new text");
        QVERIFY(!lesson.isEmpty() && !picture.isEmpty() && !taken.isEmpty());
        QFile existing(NativePath(folder + u"已有.txt"_s));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old text") == 8);
        // Closing flushes the bytes, so the import meets a complete file.
        existing.close();
        // A link to a lesson is followed; a dangling link is skipped unseen.
        const QString link = outsideDir.filePath(u"链接.txt"_s);
        // The copy is named after the link's target, 目标.txt, and not after the link.
        QVERIFY(QFile::link(outside(u"目标.txt"_s, "target"), link));
        const QString dangling = outsideDir.filePath(u"断链.txt"_s);
        QVERIFY(QFile::link(outsideDir.filePath(u"无此文件.txt"_s), dangling));

        // Named as a lesson, but a picture inside: refused, not counted as failed.
        const QString disguised =
            outside(u"伪装.txt"_s, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x10", 20));

        // Of the six paths, two are added, one fails because its name is taken, one is handed back
        // and one is not text; the dangling link shows up nowhere.
        const LessonImport import = ImportLessonFiles(
            {lesson, picture, taken, disguised, link, dangling}, folder, ImportFilter::LessonsOnly);
        QCOMPARE(import.added, (QStringList{u"新课.TXT"_s, u"目标.txt"_s}));
        QCOMPARE(import.failed, 1);
        QCOMPARE(import.others, QStringList{picture});
        QCOMPARE(import.notText, QStringList{u"伪装.txt"_s});
        QVERIFY(!QFile::exists(NativePath(folder + u"伪装.txt"_s)));
        QCOMPARE(ReadFileBytes(NativePath(folder + u"新课.TXT"_s)), QByteArray("lesson"));
        QCOMPARE(ReadFileBytes(NativePath(folder + u"目标.txt"_s)), QByteArray("target"));
        // Never replaced: the learner's file stays as it was.
        QCOMPARE(ReadFileBytes(NativePath(folder + u"已有.txt"_s)), QByteArray("old text"));
    }

    void pickedFilesAreAllTaken()
    {
        const QString folder = u"Data\\中文测试\\"_s;
        const QString notes = outside(u"笔记.md"_s, "notes");
        // The literal breaks after \x7F because E is a hex digit and would join the escape. The
        // length of 12 keeps the five zeros.
        const QString program = outside(u"程序"_s, QByteArray("\x7F"
                                                              "ELF\x02\x01\x01\0\0\0\0\0",
                                                              12));
        // With Everything the .md file is taken, but the content is still checked and the ELF
        // header refused.
        const LessonImport import =
            ImportLessonFiles({notes, program}, folder, ImportFilter::Everything);
        QCOMPARE(import.added, QStringList{u"笔记.md"_s});
        QCOMPARE(import.notText, QStringList{u"程序"_s});
        QVERIFY(import.others.isEmpty());
        QCOMPARE(ReadFileBytes(NativePath(folder + u"笔记.md"_s)), QByteArray("notes"));
    }

    // Installed: lessons go into the learner's copy of the folder, made on
    // the way; a built-in lesson's name is taken, never shadowed by a drop.
    void installedCopiesIntoTheLearnersFolder()
    {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        // The learner's data folder is looked up through this variable, so it has to point into
        // the temporary tree before the import runs.
        qputenv("XDG_DATA_HOME", QFile::encodeName(tree.filePath(u"xdg"_s)));
        SetProgramFolder(tree.filePath(u"prefix/bin"_s), DataLayout::Installed);
        const QString folder = u"Data\\英文测试\\"_s;
        const QString shipped = tree.filePath(u"prefix/share/keywell/Data/英文测试/"_s);
        QVERIFY(QDir().mkpath(shipped));
        QFile builtIn(shipped + u"built-in.txt"_s);
        QVERIFY(builtIn.open(QIODevice::WriteOnly) && builtIn.write("shipped") == 7);
        builtIn.close();

        const LessonImport import =
            ImportLessonFiles({outside(u"built-in.txt"_s, "mine"), outside(u"new.txt"_s, "new")},
                              folder, ImportFilter::LessonsOnly);
        // Set back before the checks, because a failing check leaves the method at once and later
        // tests would keep this tree. The paths below are absolute and do not need it.
        SetProgramFolder(programDir.path());
        QCOMPARE(import.added, QStringList{u"new.txt"_s});
        QCOMPARE(import.failed, 1);
        const QString learner = tree.filePath(u"xdg/keywell/Data/英文测试/"_s);
        QCOMPARE(ReadFileBytes(learner + u"new.txt"_s), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(learner + u"built-in.txt"_s));
        QCOMPARE(ReadFileBytes(shipped + u"built-in.txt"_s), QByteArray("shipped"));
        // The shipped folder must still hold just its one file: nothing was written beside it.
        QCOMPARE(QDir(shipped).entryList(QDir::Files), QStringList{u"built-in.txt"_s});
    }
};

QTEST_GUILESS_MAIN(TestLessonImport)
#include "tst_lessonimport.moc"
