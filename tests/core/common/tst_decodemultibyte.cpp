/*
 * Checks the decoding of UTF-8 and GBK bytes into a QString, and the test for GBK lead bytes. The
 * table rows pass through one decode() test, which compares both the text and the returned length.
 * Most rows end in a zero byte, and that terminator must come out as a character of its own. Bytes
 * that do not decode become U+FFFD.
 */
#include "common/decodemultibyte.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDecodeMultiByte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<bool>("ansi");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        using B = QByteArray;
        // The length is given because QByteArray would otherwise stop at the first zero. The _s
        // literal likewise keeps its written \0, so 4 bytes give 2 characters.
        QTest::newRow("utf-8 with terminator") << false << B("\xE4\xB8\xAD\0", 4) << u"中\0"_s;
        // The literal is split because A is a hex digit and would be read as part of the escape
        // before it.
        QTest::newRow("utf-8 keeps a mark") << false
                                            << B("\xEF\xBB\xBF"
                                                 "A\0",
                                                 5)
                                            << u"\uFEFFA\0"_s;
        QTest::newRow("utf-8 invalid byte") << false
                                            << B("a\xFF"
                                                 "b\0",
                                                 4)
                                            << u"a\uFFFDb\0"_s;
        QTest::newRow("gbk") << true << B("\xD6\xD0\xCE\xC4\0", 5) << u"中文\0"_s;
        QTest::newRow("gbk extension area") << true << B("\x81\x40\0", 3) << u"丂\0"_s;
        QTest::newRow("gbk euro and ascii") << true
                                            << B("\x80"
                                                 "A\0",
                                                 3)
                                            << u"€A\0"_s;
        // The lead byte must not take the zero as its second half: it becomes U+FFFD and the
        // terminator survives.
        QTest::newRow("gbk lead byte before terminator")
            << true << B("A\xB0\0", 3) << u"A\uFFFD\0"_s;
        QTest::newRow("gbk full-width punctuation")
            << true << B("\xA3\xAC\xA1\xA3\0", 5) << u"，。\0"_s;
    }
    void decode()
    {
        QFETCH(bool, ansi);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QString out;
        const qsizetype n = DecodeMultiByte(ansi ? CodePage::Ansi : CodePage::Utf8,
                                            bytes.constData(), bytes.size(), out);
        QCOMPARE(out, expected);
        // The count is in UTF-16 units and includes the terminator.
        QCOMPARE(n, expected.size());
    }

    void nothingToDecode()
    {
        // Starts with old text to show that empty input clears it. A null pointer gives 0 even
        // with a length of 3.
        QString out = u"old"_s;
        QCOMPARE(DecodeMultiByte(CodePage::Ansi, "", 0, out), 0);
        QVERIFY(out.isEmpty());
        QCOMPARE(DecodeMultiByte(CodePage::Utf8, nullptr, 3, out), 0);
    }

    void leadBytes()
    {
        // Lead bytes run from 0x81 to 0xFE; 0x80 stands alone as the euro sign.
        QVERIFY(!IsAnsiLeadByte(0x80));
        QVERIFY(IsAnsiLeadByte(0x81));
        QVERIFY(IsAnsiLeadByte(0xFE));
        QVERIFY(!IsAnsiLeadByte(0xFF));
        QVERIFY(!IsAnsiLeadByte('A'));
    }
};

QTEST_GUILESS_MAIN(TestDecodeMultiByte)
#include "tst_decodemultibyte.moc"
