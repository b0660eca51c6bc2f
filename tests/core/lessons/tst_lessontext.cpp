/*
 * Checks how a lesson's bytes become text: which encoding is chosen, how much of the file a byte
 * budget lets through, what happens to a character cut off at the end, and which language the text
 * is taken for. Some tests go through the read helper, which wraps bytes in a buffer and calls
 * ReadLessonText; the preview and the shipped lesson use real files. The encoding follows from a
 * mark at the start, or else from whether the bytes are strict UTF-8 with a multi-byte character,
 * with GBK as the fallback.
 */
#include "lessons/lessontext.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool read(const QByteArray& bytes, quint32 budget, bool trim, QString& text, QString& name)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadLessonText(buffer, budget, trim, text, name);
}

} // namespace

class TestLessonText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        using B = QByteArray;
        // Without text the read returns false and leaves an empty string, but the name still tells
        // which mark was found; with no mark it is EncodingAnsi.
        QTest::newRow("empty file") << B() << false << EncodingAnsi << QString();
        QTest::newRow("utf-8 mark only") << B("\xEF\xBB\xBF") << false << EncodingUtf8 << QString();
        QTest::newRow("utf-16le mark only")
            << B("\xFF\xFE") << false << EncodingUtf16Le << QString();
        QTest::newRow("utf-16be mark only")
            << B("\xFE\xFF") << false << EncodingUtf16Be << QString();
        QTest::newRow("one byte") << B("A") << true << EncodingAnsi << u"A"_s;
        QTest::newRow("two bytes, no mark") << B("AB") << true << EncodingAnsi << u"AB"_s;
        // Two bytes of a three-byte mark are no mark; as GBK, EF BB is one character.
        QTest::newRow("half a utf-8 mark") << B("\xEF\xBB") << true << EncodingAnsi << u"锘"_s;
        // The single last byte becomes the low half of a unit with a zero high half, so 42 gives
        // U+0042, B.
        QTest::newRow("utf-16le odd trailing byte")
            << B("\xFF\xFE\x41\x00\x42", 5) << true << EncodingUtf16Le << u"AB"_s;
        QTest::newRow("utf-16be") << B("\xFE\xFF\x00\x41", 4) << true << EncodingUtf16Be << u"A"_s;
        // In big-endian order the leftover byte is the high half, so 42 gives U+4200.
        QTest::newRow("utf-16be odd trailing byte")
            << B("\xFE\xFF\x00\x41\x42", 5) << true << EncodingUtf16Be << u"A\u4200"_s;
        QTest::newRow("utf-16le chinese") << B("\xFF\xFE\x2D\x4E\x87\x65\x0D\x00\x0A\x00", 10)
                                          << true << EncodingUtf16Le << u"中文\r\n"_s;
        QTest::newRow("utf-8") << B("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87") << true << EncodingUtf8
                               << u"中文"_s;
        QTest::newRow("utf-8 second mark is text") << B("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                        "A")
                                                   << true << EncodingUtf8 << u"\uFEFFA"_s;
        QTest::newRow("gbk") << B("\xD6\xD0\xCE\xC4\r\n") << true << EncodingAnsi << u"中文\r\n"_s;
        // Without a mark, strictly valid UTF-8 with a multi-byte character
        // is UTF-8; anything else stays GBK.
        QTest::newRow("utf-8 without mark") << B("\xE4\xB8\xAD") << true << EncodingUtf8 << u"中"_s;
        QTest::newRow("utf-8 without mark, mixed")
            << B("ab\xE4\xB8\xAD\r\n\xF0\xA0\x80\x80") << true << EncodingUtf8 << u"ab中\r\n𠀀"_s;
        QTest::newRow("zero bytes kept") << B("a\0b", 3) << true << EncodingAnsi << u"a\0b"_s;
        QTest::newRow("utf-16 zero unit kept")
            << B("\xFF\xFE\x61\x00\x00\x00\x62\x00", 8) << true << EncodingUtf16Le << u"a\0b"_s;
    }
    void readWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Both outputs start with a value no row expects, so a read that leaves them untouched
        // fails, even where it returns false.
        QString got = u"stale"_s;
        QString gotName = u"stale"_s;
        QCOMPARE(read(bytes, quint32(bytes.size()), false, got, gotName), ok);
        QCOMPARE(gotName, name);
        QCOMPARE(got, text);
    }

    // Bytes that are no strict UTF-8 with a multi-byte character are GBK,
    // decoded as a whole.
    void gbkUnlessStrictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        using B = QByteArray;
        QTest::newRow("ascii only") << B("plain text\r\n");
        QTest::newRow("utf-8 cut at the end") << B("\xE4\xB8\xAD\xE4\xB8");
        // C1 A1 would spell 0x61, a, in two bytes, and E0 80 AF in the next row 0x2F in three;
        // strict UTF-8 allows the shortest form alone.
        QTest::newRow("overlong form") << B("\xC1\xA1");
        QTest::newRow("overlong three bytes") << B("\xE0\x80\xAF");
        // ED A0 80 works out to U+D800, half of a surrogate pair, and F4 90 80 80 below to
        // U+110000, one past the last code point.
        QTest::newRow("surrogate") << B("\xED\xA0\x80");
        QTest::newRow("past U+10FFFF") << B("\xF4\x90\x80\x80");
        QTest::newRow("utf-8, then gbk") << B("\xE4\xB8\xAD\xD6\xD0\xCE\xC4");
        // C4 announces a two-byte sequence, but E3 is no continuation byte, so the four bytes are
        // the GBK characters 你好.
        QTest::newRow("gbk that starts like utf-8") << B("\xC4\xE3\xBA\xC3");
    }
    void gbkUnlessStrictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QString text, name;
        QVERIFY(read(bytes, quint32(bytes.size()), false, text, name));
        QCOMPARE(name, EncodingAnsi);
        QStringDecoder gbk("GBK");
        // The decoder holds back a lead byte at the end until another byte comes. The added zero
        // brings it out, and chopped(1) takes the zero's own character away again.
        QCOMPARE(text, QString(gbk.decode(bytes + '\0')).chopped(1));
        QCOMPARE(LessonEncodingOf(bytes, true).kind, LessonEncoding::Ansi);
    }

    // The budget counts the mark; a GBK lead byte cut off at the end goes
    // only when asked, and only when it really stands alone.
    void budget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("budget");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        using B = QByteArray;
        // Of 5 bytes the mark takes 3, which leaves 2 for text; a budget of 3 in the next row
        // leaves none, and the read fails.
        QTest::newRow("utf-8") << B("\xEF\xBB\xBF"
                                    "abcdef")
                               << 5u << false << true << u"ab"_s;
        QTest::newRow("utf-8, budget of the mark") << B("\xEF\xBB\xBF"
                                                        "abc")
                                                   << 3u << false << false << QString();
        QTest::newRow("utf-16le cut to an odd byte")
            << B("\xFF\xFE\x61\x00\x62\x00\x63\x00", 8) << 5u << false << true << u"ab"_s;
        QTest::newRow("ansi") << B("abcdef") << 4u << false << true << u"abcd"_s;
        QTest::newRow("ansi, no budget") << B("abc") << 0u << false << false << QString();
        // Four bytes are a, the pair B0 A1 and a lone B0. With trim the lone byte goes; without
        // it, in the next row, it decodes to U+FFFD.
        QTest::newRow("lead byte cut, trimmed")
            << B("a\xB0\xA1\xB0\xA1") << 4u << true << true << u"a啊"_s;
        QTest::newRow("lead byte cut, kept")
            << B("a\xB0\xA1\xB0\xA1") << 4u << false << true << u"a啊\uFFFD"_s;
        // The last byte, B0, could begin a character but ends one here. Telling the two apart
        // takes pairing from the start, not a look at the final byte: four bytes make two whole
        // pairs.
        QTest::newRow("trail byte in lead range")
            << B("\xB0\xB0\xB0\xB0") << 4u << true << true << u"鞍鞍"_s;
        QTest::newRow("trail byte in lead range, cut")
            << B("a\xB0\xB0\xB0\xB0") << 4u << true << true << u"a鞍"_s;
        // The cut leaves E6 96, two bytes of a three-byte character. Both go, and the incomplete
        // end does not turn the text into GBK.
        QTest::newRow("utf-8 without mark cut, trimmed")
            << B("a\xE4\xB8\xAD\xE6\x96\x87") << 6u << true << true << u"a中"_s;
        // A text that is nothing but one lead byte is kept even with trim, as U+FFFD.
        QTest::newRow("single lead byte not trimmed")
            << B("\xB0\xA1") << 1u << true << true << u"\uFFFD"_s;
    }
    void budget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, budget);
        QFETCH(bool, trim);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QString got;
        QString name;
        QCOMPARE(read(bytes, budget, trim, got, name), ok);
        QCOMPARE(got, text);
    }

    // The course dialog's preview: 32768 bytes of a longer file leave 32765
    // bytes of UTF-8 text, 32766 of UTF-16 and 32768 of ANSI.
    void previewOfLongFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") + QByteArray(40000, 'x')
                               << EncodingUtf8 << QString(32765, u'x');
        QByteArray le("\xFF\xFE");
        for (int i = 0; i < 20000; ++i)
            le.append("y\0", 2);
        // 32768 less the mark's 2 bytes makes 32766, or 16383 units.
        QTest::newRow("utf-16le") << le << EncodingUtf16Le << QString(16383, u'y');
        QTest::newRow("ansi") << QByteArray(40000, 'z') << EncodingAnsi << QString(32768, u'z');
        // Byte 32768 of the file is the lead byte of 啊: it is dropped.
        QByteArray gbk("a");
        // The leading a shifts the pairs by one: it and 16383 pairs fill 32767 bytes, so the
        // budget ends on a lead byte.
        for (int i = 0; i < 20000; ++i)
            gbk.append("\xB0\xA1");
        QTest::newRow("ansi cut in a character")
            << gbk << EncodingAnsi << u"a"_s + QString(16383, u'啊');
    }
    void previewOfLongFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"long.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString got;
        QString gotName;
        // Trimming is asked for when the file is longer than the budget, because only then can the
        // budget have cut a character.
        QVERIFY(ReadLessonText(file, 32768, file.size() > 32768, got, gotName));
        QCOMPARE(gotName, name);
        QCOMPARE(got.size(), text.size());
        QCOMPARE(got, text);

        // The whole file with the budget of its length.
        QVERIFY(file.seek(0));
        QVERIFY(ReadLessonText(file, quint32(file.size()), false, got, gotName));
        QVERIFY(got.size() > text.size());
    }

    // The library's GBK lessons stay GBK.
    void shippedGbkLesson()
    {
        QFile file(QStringLiteral(KEYWELL_SOURCE_DIR "data/Data/中文测试/测试01.清晨的菜市场.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text, name;
        QVERIFY(ReadLessonText(file, quint32(file.size()), false, text, name));
        QCOMPARE(name, EncodingAnsi);
        QVERIFY(text.startsWith(u"天刚蒙蒙亮，街角的菜市场就热闹起来了。"_s));
        // A replacement character would betray bytes that GBK could not decode.
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }

    void language_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("language");
        // A Chinese character decides for Chinese, even with ASCII beside it; failing that, ASCII
        // decides for English, even a single blank among Hangul; text with neither is Other.
        const int zh = int(TextLanguage::Chinese), en = int(TextLanguage::English),
                  other = int(TextLanguage::Other);
        QTest::newRow("empty") << QString() << other;
        QTest::newRow("chinese only") << u"中文汉字"_s << zh;
        QTest::newRow("chinese with ascii") << u"abc 中"_s << zh;
        QTest::newRow("english") << u"Hello"_s << en;
        QTest::newRow("hangul only") << u"한국어"_s << other;
        QTest::newRow("hangul and a blank") << u"한국 어"_s << en;
        QTest::newRow("hangul and a line break") << u"한국\r어"_s << en;
        QTest::newRow("full-width comma is not chinese") << u"，"_s << other;
        QTest::newRow("ideographic space is") << u"\u3000"_s << zh;
        QTest::newRow("delete is ascii") << u"\u007F\u00E9"_s << en;
        QTest::newRow("latin-1 only") << u"\u00E9\u00E8"_s << other;
    }
    void language()
    {
        QFETCH(QString, text);
        QFETCH(int, language);
        QCOMPARE(int(TextLanguageOf(text)), language);
    }

    void chineseChar_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("chinese");
        // Both sides of each border are listed. The ranges that count are 2E80 to A4CF, F900 to
        // FAFF and FE30 to FE4F, so the full-width comma at FF0C lies outside.
        const QList<std::pair<int, bool>> bounds{
            {0x2E7F, false}, {0x2E80, true}, {0x4E2D, true},  {0xA4CF, true},  {0xA4D0, false},
            {0xF8FF, false}, {0xF900, true}, {0xFAFF, true},  {0xFB00, false}, {0xFE2F, false},
            {0xFE30, true},  {0xFE4F, true}, {0xFE50, false}, {0xFF0C, false}, {0x0041, false},
        };
        for (auto [code, chinese] : bounds)
            QTest::addRow("U+%04X", code) << code << chinese;
    }
    void chineseChar()
    {
        QFETCH(int, code);
        QFETCH(bool, chinese);
        QCOMPARE(IsChineseChar(char16_t(code)), chinese);
    }
};

QTEST_GUILESS_MAIN(TestLessonText)
#include "tst_lessontext.moc"
