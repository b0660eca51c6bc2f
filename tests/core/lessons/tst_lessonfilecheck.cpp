/*
 * Checks the two gates for a lesson file: whether its first bytes look like text, and whether the
 * path leads to a regular file that can be opened. The samples come from one poem in several
 * encodings, from a generated picture and from the running test program itself. IsTextStart judges
 * bytes, IsTextFile applies that judgement to the start of a device or path, and OpenLessonFile
 * tells apart opened, not regular and failed.
 */
#include "lessons/lessonfilecheck.h"
#include "support/encodedtext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString poem = u"春眠不觉晓，处处闻啼鸟。\r\n夜来风雨声，花落知多少。\r\n"
                     u"The quick brown fox jumps over the lazy dog.\r\n"_s;

// A real picture: a PNG of noise, so that its compressed data is as
// arbitrary as a photograph's.
QByteArray png()
{
    QImage image(32, 32, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray elf()
{
    QFile self(QCoreApplication::applicationFilePath());
    // An unreadable program gives an empty array, which counts as text, so the elf row would then
    // fail rather than pass unnoticed.
    return self.open(QIODevice::ReadOnly) ? self.read(TextSampleSize) : QByteArray();
}

} // namespace

class TestLessonFileCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOrNot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        const QByteArray utf8 = poem.toUtf8();
        QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF" + utf8 << true;
        // Read as GBK, mojibake, but text all the same.
        QTest::newRow("utf-8 without mark") << utf8.repeated(20) << true;
        QTest::newRow("gbk") << GbkBytes(poem) << true;
        QTest::newRow("utf-16le with mark") << Utf16Bytes(poem, true) << true;
        QTest::newRow("utf-16be with mark") << Utf16Bytes(poem, false) << true;
        QTest::newRow("utf-16 outside the basic plane") << Utf16Bytes(u"𠀀𠀁𠀂"_s, true) << true;
        QTest::newRow("tab, form feed, line breaks") << QByteArray("a\tb\fc\rd\ne\r\n") << true;
        // Each of the two full-width commas turns into three control bytes. That makes 6 among 78
        // characters, which stays under one in ten.
        QTest::newRow("a few stray controls")
            << GbkBytes(poem).replace("\xA3\xAC", QByteArray("\x1B\0\x7F", 3)) << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("only a mark") << QByteArray("\xFF\xFE") << true;
        // The line: one unit in ten may be a control, not more.
        QTest::newRow("one control in ten") << QByteArray("abcdefghi\x01") << true;
        QTest::newRow("one control in nine") << QByteArray("abcdefgh\x01") << false;
        QTest::newRow("png") << png() << false;
        // 33 bytes are the PNG signature of 8 and the whole IHDR chunk of 25, with no picture
        // data.
        QTest::newRow("png header") << png().left(33) << false;
        QTest::newRow("elf") << elf() << false;
        QTest::newRow("utf-16le without mark") << Utf16Bytes(poem, true, false) << false;
        QTest::newRow("utf-8 mark, then no utf-8")
            << "\xEF\xBB\xBF" + QByteArray(64, '\xFF') << false;
        // 40 high surrogates without a partner outweigh the three letters; properly paired ones,
        // as in the row outside the basic plane, are text.
        QTest::newRow("utf-16 lone surrogates")
            << Utf16Bytes(QString(40, QChar(0xD800)) + u"abc"_s, true) << false;
    }

    void textOrNot()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, text);
        QCOMPARE(IsTextStart(bytes), text);
    }

    // Only the start is read, and the file is left where its reader starts.
    void fileSample()
    {
        // Dividing and adding one rounds up, so the text covers the whole sample and the zeros
        // start beyond it. IsTextStart sees them when handed everything; IsTextFile does not.
        QByteArray bytes = GbkBytes(poem).repeated(TextSampleSize / GbkBytes(poem).size() + 1);
        bytes.append(QByteArray(2 * TextSampleSize, '\0'));
        QVERIFY(!IsTextStart(bytes));
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Moving away first gives the later check of position 0 its meaning: the file really is
        // rewound.
        QVERIFY(buffer.seek(100));
        QVERIFY(IsTextFile(buffer));
        QCOMPARE(buffer.pos(), 0);

        // A path that cannot be opened is not reported as something other than text.
        QVERIFY(IsTextFile(u"/no/such/lesson.txt"_s));
        QVERIFY(!IsTextFile(QCoreApplication::applicationFilePath()));
    }

    // Only a regular file is opened, as itself; nothing here may wait (a
    // pipe without a writer would, for ever, if it were opened).
    void openingOnlyRegularFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString lesson = dir.filePath(u"课文.txt"_s);
        const QString pipe = dir.filePath(u"管道.txt"_s);
        const QString device = dir.filePath(u"设备.txt"_s);
        const QString linked = dir.filePath(u"链接.txt"_s);
        {
            QFile f(lesson);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("abc");
        }
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(u"/dev/zero"_s, device));
        QVERIFY(QFile::link(lesson, linked));

        // A link behaves like the file it leads to, but fileName keeps the path that was asked
        // for.
        for (const QString& path : {lesson, linked}) {
            QFile file;
            QCOMPARE(OpenLessonFile(file, path), LessonFileOpen::Opened);
            QCOMPARE(file.fileName(), path);
            QCOMPARE(file.size(), 3);
            QCOMPARE(file.readAll(), "abc");
            QVERIFY(file.seek(1));
            QVERIFY(QFileInfo(file).lastModified().isValid());
        }
        for (const QString& path : {pipe, device}) {
            QFile file;
            QCOMPARE(OpenLessonFile(file, path), LessonFileOpen::NotRegular);
            QVERIFY(!file.isOpen());
            QVERIFY(!IsTextFile(path));
        }
        QFile file;
        // A folder counts as Failed, not NotRegular, and errno tells why. It has to be read before
        // another system call replaces it.
        QCOMPARE(OpenLessonFile(file, dir.path()), LessonFileOpen::Failed);
        QCOMPARE(errno, EISDIR);
        QCOMPARE(OpenLessonFile(file, dir.filePath(u"无.txt"_s)), LessonFileOpen::Failed);
        QCOMPARE(errno, ENOENT);
    }
};

QTEST_GUILESS_MAIN(TestLessonFileCheck)
#include "tst_lessonfilecheck.moc"
