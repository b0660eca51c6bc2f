/*
 * Compares two ways of loading a lesson: ReadLessonText followed by LessonChars gives the expected
 * cells, and ReadLessonCells has to give the same from the same bytes, along with the encoding
 * name, the language and the set of characters used. Further tests cover input that holds no text
 * and a read that its callback stops; in both cases no cell array may be left behind. The lessons
 * live in memory buffers, so no test needs a file.
 */
#include "lessons/lessoncells.h"
#include "lessons/lessonchars.h"
#include "lessons/lessontext.h"
#include "support/encodedtext.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

// Reading a lesson straight into cells, a piece at a time, makes exactly
// the cells the whole text would: every piece border (inside a GBK or UTF-8
// character, between CR and LF, inside a UTF-16 unit) is tried.
class TestLessonCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The sample mixes the cases a piece border can split: characters of several bytes, CR LF,
        // lone CR and LF, a zero in the middle and a character that takes a surrogate pair. The _s
        // literal knows its length, so the zero does not end it.
        const QString mixed = u"中文\r\nEnglish\tline\r\rlone\nend\0zero 𠀀 末"_s;
        QTest::newRow("gbk") << GbkBytes(mixed);
        QTest::newRow("utf-8") << "\xEF\xBB\xBF" + mixed.toUtf8();
        QTest::newRow("utf-8 without mark") << mixed.toUtf8();
        QTest::newRow("utf-16le") << Utf16Bytes(mixed, true);
        QTest::newRow("utf-16be") << Utf16Bytes(mixed, false);
        // The length is passed because the zero byte would otherwise end the literal.
        QTest::newRow("utf-16le odd byte") << QByteArray("\xFF\xFE\x41\x00\x42", 5);
        QTest::newRow("utf-16be odd byte") << QByteArray("\xFE\xFF\x00\x41\x42", 5);
        QTest::newRow("gbk cut at the end") << GbkBytes(u"中文"_s).chopped(1);
        QTest::newRow("utf-8 cut at the end") << "\xEF\xBB\xBF" + u"中文"_s.toUtf8().chopped(1);
        // The literal is split because a hex escape swallows the hex digits after it: \xBF and a
        // would become one escape.
        QTest::newRow("invalid utf-8") << QByteArray("\xEF\xBB\xBF"
                                                     "a\xFF\xC0\x80z");
        QTest::newRow("utf-8 cut short inside the text") << QByteArray("\xEF\xBB\xBF"
                                                                       "a\xE6\x96"
                                                                       "AB\xF0\x9F"
                                                                       "xyz\xC3"
                                                                       "A");
        QTest::newRow("invalid gbk") << QByteArray("a\x81\x20\xFFz");
        QTest::newRow("second mark kept") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                        "A");
        QTest::newRow("ends in CR") << GbkBytes(u"ab\r"_s);
        QTest::newRow("only line feeds") << QByteArray("\n\n\r\n");
        QTest::newRow("hangul only") << Utf16Bytes(u"한국어"_s, true);
        QTest::newRow("one byte") << QByteArray("A");
    }

    void sameAsTheWholeText()
    {
        QFETCH(QByteArray, bytes);
        QBuffer whole(&bytes);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QString text, name;
        QVERIFY(ReadLessonText(whole, quint32(bytes.size()), false, text, name));
        // Without a destination LessonChars gives the number of cells; the second call fills an
        // array of just that size.
        const qsizetype count = LessonChars(text);
        std::vector<CHARDATA> expected(static_cast<size_t>(count));
        LessonChars(text, expected.data());
        std::bitset<65536> used;
        for (const CHARDATA& cell : expected)
            used.set(cell.target);

        // Pieces of 1, 2, 3 and 5 bytes put borders at many offsets, while 4096 exceeds every
        // sample and takes it in one go.
        for (qsizetype piece : {1, 2, 3, 5, 4096}) {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            LessonCells cells;
            QCOMPARE(ReadLessonCells(buffer, quint32(bytes.size()), cells, {}, piece),
                     CellsRead::Ok);
            QCOMPARE(cells.encodingName, name);
            QCOMPARE(cells.count, count);
            QCOMPARE(cells.language, TextLanguageOf(text));
            for (qsizetype i = 0; i < count; ++i)
                QCOMPARE(cells.cells[i].target, expected[size_t(i)].target);
            // The array has one cell more than count: a zeroed one at index count marks the end.
            const CHARDATA& end = cells.cells[count];
            QVERIFY(end.target == 0 && end.typed == 0 && end.x == 0 && end.y == 0);
            QVERIFY(cells.used == used);
        }
    }

    void nothingToRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QByteArray() << EncodingAnsi;
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF") << EncodingUtf8;
        QTest::newRow("utf-16le mark") << QByteArray("\xFF\xFE") << EncodingUtf16Le;
        QTest::newRow("utf-16be mark") << QByteArray("\xFE\xFF") << EncodingUtf16Be;
    }

    void nothingToRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LessonCells cells;
        QCOMPARE(ReadLessonCells(buffer, quint32(bytes.size()), cells), CellsRead::Nothing);
        // The mark is recognised even when nothing follows it, so the name is filled in although
        // the result is Nothing.
        QCOMPARE(cells.encodingName, name);
        QVERIFY(!cells.cells);
        QCOMPARE(cells.count, 0);
    }

    // Told after each piece how far the read is; told to stop, it stops
    // there and keeps nothing.
    void carryOnHearsAndStops()
    {
        // Each repeat is nine bytes in GBK, four characters of two bytes and a blank, so there are
        // 9000 bytes to read and a stop at 3000 comes well before the end.
        QByteArray bytes = GbkBytes(u"中文课文 "_s.repeated(1000));
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QList<qint64> heard;
        LessonCells cells;
        const auto read = ReadLessonCells(
            buffer, quint32(bytes.size()), cells,
            [&heard](qint64 done) {
                heard << done;
                // The list has already grown here: sizes 1 and 2 answer true, and size 3 answers
                // false and ends the read.
                return heard.size() < 3;
            },
            1000);
        QCOMPARE(read, CellsRead::Cancelled);
        QCOMPARE(heard, (QList<qint64>{1000, 2000, 3000}));
        QVERIFY(!cells.cells);
    }
};

QTEST_GUILESS_MAIN(TestLessonCells)
#include "tst_lessoncells.moc"
