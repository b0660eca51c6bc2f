/*
 * Checks the conversions between text and its hexadecimal forms in GBK, UTF-16 and UTF-8. One
 * table drives one test function: the source column picks the parser that turns the input into
 * text, and the encoders then write that text out again. The column of the form that was typed in
 * stays empty in the table and is not compared. A second test sends one mixed string through each
 * encoder and back.
 */
#include "chama/hexconvert.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Rows wrap these values in int() because Qt Test insists that a streamed value has exactly the
// type its column was declared with.
enum Source
{
    FromText,
    FromAnsi,
    FromUnicode,
    FromUtf8
};
}

class TestHexConvert final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is what the lookup tool shows after one edit: the input goes
    // into the character field or one hexadecimal field; the text is what
    // that field yields, and the other fields follow from the text.
    void conversions_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ansi");
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("utf8");

        // Malformed UTF-8 bytes yield this character, while a malformed token yields a plain '?';
        // the rows keep the two apart.
        const QString fffd(QChar(0xFFFD));
        const QString grin = u"\U0001F600"_s;

        QTest::newRow("one hanzi")
            << int(FromText) << u"中"_s << u"中"_s << u"D6D0"_s << u"4E2D"_s << u"E4B8AD"_s;
        QTest::newRow("ascii groups")
            << int(FromText) << u"aB"_s << u"aB"_s << u"61 42"_s << u"0061 0042"_s << u"61 42"_s;
        QTest::newRow("mixed widths")
            << int(FromText) << u"中a国"_s << u"中a国"_s << u"D6D0 61 B9FA"_s << u"4E2D 0061 56FD"_s
            << u"E4B8AD 61 E59BBD"_s;
        // This pins the mapping of Windows code page 936; GB18030 has the euro sign at A2E3
        // instead.
        QTest::newRow("euro is one gbk byte")
            << int(FromText) << u"€"_s << u"€"_s << u"80"_s << u"20AC"_s << u"E282AC"_s;
        QTest::newRow("two-byte utf8")
            << int(FromText) << u"é"_s << u"é"_s << u"A8A6"_s << u"00E9"_s << u"C3A9"_s;
        QTest::newRow("not in gbk")
            << int(FromText) << u"한"_s << u"한"_s << u"3F"_s << u"D55C"_s << u"ED959C"_s;
        // A surrogate pair counts as one character for GBK, so it gives one 3F and not two. The
        // UTF-8 form ends before the first such character, which drops the b as well.
        QTest::newRow("outside the bmp")
            << int(FromText) << (u"a"_s + grin + u"b"_s) << (u"a"_s + grin + u"b"_s)
            << u"61 3F 62"_s << u"0061 D83D DE00 0062"_s << u"61"_s;
        QTest::newRow("outside the bmp first")
            << int(FromText) << grin << grin << u"3F"_s << u"D83D DE00"_s << QString();
        // The encoder would leave these out; GBK lacks them like any other.
        QTest::newRow("invisible characters not in gbk")
            << int(FromText) << u"\uFEFFA\u200B"_s << u"\uFEFFA\u200B"_s << u"3F 41 3F"_s
            << u"FEFF 0041 200B"_s << u"EFBBBF 41 E2808B"_s;
        QTest::newRow("empty text")
            << int(FromText) << QString() << QString() << QString() << QString() << QString();

        QTest::newRow("ansi lower case") << int(FromAnsi) << u"d6d0 41"_s << u"中A"_s << QString()
                                         << u"4E2D 0041"_s << u"E4B8AD 41"_s;
        QTest::newRow("ansi two bytes in one token")
            << int(FromAnsi) << u"4142"_s << u"AB"_s << QString() << u"0041 0042"_s << u"41 42"_s;
        // The token is read as a number: 0041 is below 0x100 and so is the single byte 41, whereas
        // 4142 in the row above splits into 41 and 42.
        QTest::newRow("ansi leading zeros are one byte")
            << int(FromAnsi) << u"0041"_s << u"A"_s << QString() << u"0041"_s << u"41"_s;
        QTest::newRow("ansi one digit")
            << int(FromAnsi) << u"9"_s << u"\t"_s << QString() << u"0009"_s << u"09"_s;
        // D6 begins a two-byte character; without its second byte it gives no text at all, not
        // even a '?'.
        QTest::newRow("ansi lone lead byte")
            << int(FromAnsi) << u"D6"_s << QString() << QString() << QString() << QString();
        QTest::newRow("ansi zero gives nothing")
            << int(FromAnsi) << u"0 00 41"_s << u"A"_s << QString() << u"0041"_s << u"41"_s;
        // A token that is too long or has a digit that is not hexadecimal costs one '?', and
        // reading goes on with the next token.
        QTest::newRow("ansi invalid tokens") << int(FromAnsi) << u"12345 g1 41"_s << u"??A"_s
                                             << QString() << u"003F 003F 0041"_s << u"3F 3F 41"_s;
        QTest::newRow("ansi blanks and tabs")
            << int(FromAnsi) << u"  \td6d0 \t  41\t "_s << u"中A"_s << QString() << u"4E2D 0041"_s
            << u"E4B8AD 41"_s;

        QTest::newRow("unicode invalid tokens")
            << int(FromUnicode) << u"4e2d zz 12345"_s << u"中??"_s << u"D6D0 3F 3F"_s << QString()
            << u"E4B8AD 3F 3F"_s;
        QTest::newRow("unicode short token") << int(FromUnicode) << u"41 4E2D"_s << u"A中"_s
                                             << u"41 D6D0"_s << QString() << u"41 E4B8AD"_s;
        QTest::newRow("unicode zero gives nothing")
            << int(FromUnicode) << u"0 0000 41"_s << u"A"_s << u"41"_s << QString() << u"41"_s;
        QTest::newRow("unicode surrogate pair")
            << int(FromUnicode) << u"d83d de00 41"_s << (grin + u"A"_s) << u"3F 41"_s << QString()
            << QString();
        // The text keeps the unpaired half as it is; the GBK and UTF-8 encoders each turn it into
        // 3F.
        QTest::newRow("unicode lone surrogate at the end")
            << int(FromUnicode) << u"41 d83d"_s << (u"A"_s + QChar(0xD83D)) << u"41 3F"_s
            << QString() << u"41 3F"_s;
        QTest::newRow("unicode only blanks")
            << int(FromUnicode) << u" \t  "_s << QString() << QString() << QString() << QString();

        // E4B8 is a three-byte character cut short. Each of its two bytes becomes a U+FFFD of its
        // own, hence two of them.
        QTest::newRow("utf8 incomplete sequence")
            << int(FromUtf8) << u"E4B8AD E4B8"_s << (u"中"_s + fffd + fffd) << u"D6D0 3F 3F"_s
            << u"4E2D FFFD FFFD"_s << QString();
        QTest::newRow("utf8 lone digit")
            << int(FromUtf8) << u"E"_s << u"?"_s << u"3F"_s << u"003F"_s << QString();
        // Three digits are no whole number of bytes. The eight digits hold 中 and A run together,
        // yet they give a single '?' and not those two characters.
        QTest::newRow("utf8 odd and eight digits")
            << int(FromUtf8) << u"E4B E4B8AD41 c3a9"_s << u"??é"_s << u"3F 3F A8A6"_s
            << u"003F 003F 00E9"_s << QString();
        QTest::newRow("utf8 stray continuation byte")
            << int(FromUtf8) << u"80 41"_s << (fffd + u"A"_s) << u"3F 41"_s << u"FFFD 0041"_s
            << QString();
        // A decoder that strips a leading byte order mark would give just A here.
        QTest::newRow("utf8 byte order mark is a character")
            << int(FromUtf8) << u"EFBBBF 41"_s << u"\uFEFFA"_s << u"3F 41"_s << u"FEFF 0041"_s
            << QString();
        QTest::newRow("utf8 zero gives nothing")
            << int(FromUtf8) << u"00 0041"_s << u"A"_s << u"41"_s << u"0041"_s << QString();
        QTest::newRow("utf8 blanks and tabs") << int(FromUtf8) << u"\t61  \t62 "_s << u"ab"_s
                                              << u"61 62"_s << u"0061 0062"_s << QString();
    }

    void conversions()
    {
        QFETCH(int, source);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, ansi);
        QFETCH(QString, unicode);
        QFETCH(QString, utf8);

        QString got;
        switch (source) {
        case FromText:
            got = input;
            break;
        case FromAnsi:
            got = AnsiHexToText(input);
            break;
        case FromUnicode:
            got = UnicodeHexToText(input);
            break;
        case FromUtf8:
            got = Utf8HexToText(input);
            break;
        }
        QCOMPARE(got, text);
        // The encoders work on the parsed text, not on the expected one; a wrong parse has already
        // ended the function at the comparison above.
        if (source != FromAnsi) QCOMPARE(TextToAnsiHex(got), ansi);
        if (source != FromUnicode) QCOMPARE(TextToUnicodeHex(got), unicode);
        if (source != FromUtf8) QCOMPARE(TextToUtf8Hex(got), utf8);
    }

    // Whatever the text, each direction's output reads back through the
    // matching parser to the same text (as far as the encoding reaches).
    void roundTrip()
    {
        // GBK has each of these characters; one it lacks would come back as '?'. The spaces must
        // survive too, though spaces also separate the groups.
        const QString text = u"键苑 Keywell 0-9 ~ 〇"_s;
        QCOMPARE(AnsiHexToText(TextToAnsiHex(text)), text);
        QCOMPARE(UnicodeHexToText(TextToUnicodeHex(text)), text);
        QCOMPARE(Utf8HexToText(TextToUtf8Hex(text)), text);
    }
};

QTEST_GUILESS_MAIN(TestHexConvert)
#include "tst_hexconvert.moc"
