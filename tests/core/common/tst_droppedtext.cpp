/*
 * Checks which text is taken from dropped data, going by the charset named in the MIME type. Each
 * row fills a QMimeData with formats and bytes, which is then passed to DroppedText for the text
 * and to OffersDroppedText for whether there is text to take. The two can disagree: an offer goes
 * by the format, while taking the text also needs bytes that decode.
 */
#include "common/droppedtext.h"

#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDroppedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row offers the formats given (format=hex bytes, separated by
    // blanks); text is what is taken, null when nothing is.
    void decodesByTheNamedCharset_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QList<QByteArray>>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        const QByteArray tuofangGbk("\xCD\xCF\xB7\xC5");
        const QByteArray tuofangUtf8("\xE6\x8B\x96\xE6\x94\xBE");
        QTest::newRow("plain") << QStringList{u"text/plain"_s} << QList{tuofangUtf8} << u"拖放"_s
                               << true;
        QTest::newRow("utf-8 named") << QStringList{u"text/plain;charset=utf-8"_s}
                                     << QList{tuofangUtf8} << u"拖放"_s << true;
        // The type and charset are matched without regard to case, blanks or quotes.
        QTest::newRow("utf-8 spelt otherwise") << QStringList{u"Text/Plain; Charset=\"UTF-8\""_s}
                                               << QList{tuofangUtf8} << u"拖放"_s << true;
        // Low byte first: D6 62 is U+62D6 and 3E 65 is U+653E.
        QTest::newRow("utf-16le") << QStringList{u"text/plain;charset=utf-16le"_s}
                                  << QList{QByteArray("\xD6\x62\x3E\x65", 4)} << u"拖放"_s << true;
        QTest::newRow("gbk only") << QStringList{u"text/plain;charset=GBK"_s} << QList{tuofangGbk}
                                  << u"拖放"_s << true;
        // The closing zero is a terminator and must not end up in the text.
        QTest::newRow("gb2312 ending in a zero")
            << QStringList{u"text/plain;charset=gb2312"_s}
            << QList{tuofangGbk + QByteArray(1, '\0')} << u"拖放"_s << true;
        // The GBK format is listed first, yet the UTF-8 one wins. The bytes differ so that the
        // result tells which was read.
        QTest::newRow("unicode before ansi")
            << QStringList{u"text/plain;charset=gbk"_s, u"text/plain;charset=utf-8"_s}
            << QList{QByteArray("ansi"), QByteArray("unicode")} << u"unicode"_s << true;
        // The sequence lacks its third byte, so the data is offered but yields no text.
        QTest::newRow("broken utf-8") << QStringList{u"text/plain;charset=utf-8"_s}
                                      << QList{QByteArray("\xE6\x8B")} << QString() << true;
        QTest::newRow("unknown charset") << QStringList{u"text/plain;charset=koi8-r"_s}
                                         << QList{QByteArray("x")} << QString() << false;
        QTest::newRow("no text") << QStringList{u"text/html"_s} << QList{QByteArray("<b>x</b>")}
                                 << QString() << false;
    }

    void decodesByTheNamedCharset()
    {
        QFETCH(QStringList, formats);
        QFETCH(QList<QByteArray>, bytes);
        QFETCH(QString, text);
        QMimeData data;
        for (qsizetype i = 0; i < formats.size(); ++i)
            data.setData(formats[i], bytes[i]);
        // Old text shows that a failed call clears the output as well.
        QString taken = u"old"_s;
        QCOMPARE(DroppedText(data, taken), !text.isNull());
        QCOMPARE(taken, text.isNull() ? QString() : text);
        // QTEST compares with the named column directly, so that column needs no QFETCH.
        QTEST(OffersDroppedText(data), "offered");
    }
};

QTEST_GUILESS_MAIN(TestDroppedText)
#include "tst_droppedtext.moc"
