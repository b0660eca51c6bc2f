/*
 * Checks how a test result turns into its 24 stored bytes and back, how a block of such results
 * stays sorted and limited to ten, and some smaller conversions: percentages, OLE dates, type
 * names and wrongly typed characters. Helpers build records from a few numbers and pack them into
 * blocks; the ranking tests pass a block through AddTestRecord and judge what ReadTestRecords or a
 * byte comparison finds in the result. Table-driven tests take their rows from the slot of the
 * same name ending in _data, which Qt Test runs first. The tests share no state.
 */
#include "results/testrecord.h"
#include "results/wrongchars.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both speed fields get the same number, cut to 16 bits, so speed has to lie in 0 to 65535 to come
// back unchanged. The defaults keep duration and start time alike between records, so a test
// varies only what it compares.
TestRecord record(int speed, float accuracy, quint32 characters, quint32 seconds = 60,
                  double start = 42491.5)
{
    TestRecord r;
    r.speed = r.speedAgain = quint16(speed);
    r.accuracy = accuracy;
    r.characters = characters;
    r.seconds = seconds;
    r.startTime = start;
    return r;
}

QByteArray blobOf(const QList<TestRecord>& records)
{
    return WriteTestRecords(records);
}

QList<int> speeds(const QByteArray& blob)
{
    QList<int> s;
    for (const TestRecord& r : ReadTestRecords(blob))
        s << r.speed;
    return s;
}

} // namespace

// Lets Qt carry a TestRecord inside a QVariant, which is how the order test's columns reach
// QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TestRecord)

class TestTestRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes()
    {
        // 2016-05-01 12:30:00 is OLE day 42491.520833...
        const TestRecord r = record(0x0102, 98.5f, 0x03040506, 0x0708090A,
                                    ToOleDate(QDateTime(QDate(2016, 5, 1), QTime(12, 30))));
        char out[24];
        r.WriteTo(out);
        // Distinct bytes in the numbers reveal the byte order: 0x03040506 is stored as 06 05 04
        // 03, and 98.5f, which is 0x42C50000, as 00 00 C5 42. The fields follow each other without
        // padding, 2 + 2 + 4 + 4 + 4 + 8 = 24 bytes.
        const QByteArray expected = QByteArray::fromHex("0201"
                                                        "0201"
                                                        "0000c542"
                                                        "06050403"
                                                        "0a090807"
                                                        "abaaaaaa70bfe440");
        QCOMPARE(QByteArray(out, 24).toHex(), expected.toHex());
        QCOMPARE(TestRecord::ReadFrom(out), r);
    }

    void blobLengths_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("records");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("short of one") << 23 << 0;
        QTest::newRow("one") << 24 << 1;
        QTest::newRow("one and a remainder") << 30 << 1;
        QTest::newRow("ten") << 240 << 10;
        QTest::newRow("250 bytes") << 250 << 10;
        QTest::newRow("eleven stored") << 264 << 10;
    }
    void blobLengths()
    {
        QFETCH(int, bytes);
        QByteArray blob;
        // A block has no header, so single records can be strung together and then cut to the
        // wanted length. For 30 bytes the loop appends two records, 48 bytes, and the cut leaves
        // one whole record and 6 bytes that must be ignored. Speeds fall from 300, so the block is
        // already in ranking order.
        for (int i = 0; blob.size() < bytes; ++i)
            blob += WriteTestRecords({record(300 - i, 90, 100)});
        blob.truncate(bytes);
        const QList<TestRecord> records = ReadTestRecords(blob);
        QTEST(int(records.size()), "records");
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(int(records[i].speed), 300 - i);
        // Adding to any of them keeps whole records, at most ten.
        const QByteArray merged = AddTestRecord(blob, record(1, 0, 1));
        QCOMPARE(int(merged.size()), TestRecord::Size * std::min(int(records.size()) + 1, 10));
    }

    void order_data()
    {
        QTest::addColumn<QList<TestRecord>>("stored");
        QTest::addColumn<TestRecord>("added");
        QTest::addColumn<QList<TestRecord>>("result");

        const TestRecord a = record(100, 95, 300);
        QTest::newRow("into nothing") << QList<TestRecord>{} << a << QList<TestRecord>{a};
        QTest::newRow("faster first") << QList<TestRecord>{record(90, 100, 900)} << a
                                      << QList<TestRecord>{a, record(90, 100, 900)};
        QTest::newRow("equal speed: higher accuracy first")
            << QList<TestRecord>{record(100, 94.5f, 900)} << a
            << QList<TestRecord>{a, record(100, 94.5f, 900)};
        QTest::newRow("equal accuracy: more characters first")
            << QList<TestRecord>{record(100, 95, 301)} << a
            << QList<TestRecord>{record(100, 95, 301), a};
        // The seconds, 1 and 2, take no part in the ranking; they only tell the two records apart.
        QTest::newRow("equal in all three: the new one after")
            << QList<TestRecord>{record(100, 95, 300, 1)} << record(100, 95, 300, 2)
            << QList<TestRecord>{record(100, 95, 300, 1), record(100, 95, 300, 2)};
        QTest::newRow("stored out of order are sorted")
            << QList<TestRecord>{record(10, 50, 5), record(30, 50, 5)} << record(20, 50, 5)
            << QList<TestRecord>{record(30, 50, 5), record(20, 50, 5), record(10, 50, 5)};
    }
    void order()
    {
        QFETCH(QList<TestRecord>, stored);
        QFETCH(TestRecord, added);
        QTEST(ReadTestRecords(AddTestRecord(blobOf(stored), added)), "result");
    }

    void tenBest()
    {
        QList<TestRecord> ten;
        for (int i = 0; i < 10; ++i)
            ten << record(200 - 10 * i, 90, 100); // 200 .. 110
        const QByteArray blob = blobOf(ten);

        // 115 goes between 120 and 110, and 110 drops out as the eleventh.
        const QByteArray better = AddTestRecord(blob, record(115, 90, 100));
        QCOMPARE(speeds(better), (QList<int>{200, 190, 180, 170, 160, 150, 140, 130, 120, 115}));

        // Speed outranks the other fields: 105 stays below 110 despite better accuracy and more
        // characters, so the new record itself falls off and the block must come back byte for
        // byte.
        const QByteArray worse = AddTestRecord(blob, record(105, 100, 1000));
        QCOMPARE(worse, blob);
    }

    void nanAccuracySortsLast()
    {
        // A hand-edited block may hold anything; the order stays defined.
        const TestRecord odd = record(100, std::numeric_limits<float>::quiet_NaN(), 300);
        const QByteArray merged =
            AddTestRecord(blobOf({odd, record(100, 1, 1)}), record(100, 50, 1));
        // All three speeds are 100, so accuracy decides. NaN compares false with every number,
        // which would leave a plain comparison without a consistent order; it has to count as
        // lower than 1, even with the most characters.
        const QList<TestRecord> r = ReadTestRecords(merged);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].accuracy, 50.0f);
        QCOMPARE(r[1].accuracy, 1.0f);
        QVERIFY(std::isnan(r[2].accuracy));
    }

    void recordTypes()
    {
        QCOMPARE(RecordTypeName(TextLanguage::Chinese), u"ChiTest"_s);
        QCOMPARE(RecordTypeName(TextLanguage::English), u"EngTest"_s);
        QCOMPARE(RecordTypeName(TextLanguage::Other), u"OtherTest"_s);
    }

    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("98.50") << 98.5 << u"98.5"_s;
        // Zeros may go only after the point: 100.00 becomes 100, not 1. Rounding comes before
        // trimming, so 99.999 turns into 100.00 and then loses its decimals.
        QTest::newRow("100.00") << 100.0 << u"100"_s;
        QTest::newRow("0") << 0.0 << u"0"_s;
        QTest::newRow("97.25") << 97.25 << u"97.25"_s;
        QTest::newRow("90.10") << 90.1 << u"90.1"_s;
        QTest::newRow("rounds to two places") << 33.3333333 << u"33.33"_s;
        QTest::newRow("rounds up to a whole") << 99.999 << u"100"_s;
    }
    void percent()
    {
        QFETCH(double, value);
        QTEST(TrimmedPercent(value), "text");
    }

    void oleDates_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<double>("ole");
        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon, 1 Jan 1900") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
        QTest::newRow("2016-05-01 06:00") << QDateTime(QDate(2016, 5, 1), QTime(6, 0)) << 42491.25;
        // In a negative OLE date the whole part counts days back while the fraction still runs
        // forward from midnight: -1 is 29 December and .25 is 06:00.
        QTest::newRow("before the epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    }
    void oleDates()
    {
        QFETCH(QDateTime, time);
        QFETCH(double, ole);
        // ToOleDate is compared from the epoch on; the row before it checks only the way back.
        if (ole >= 0) QCOMPARE(ToOleDate(time), ole);
        QCOMPARE(FromOleDate(ole), time);
        QVERIFY(!FromOleDate(std::numeric_limits<double>::quiet_NaN()).isValid());
        // A time a hair before midnight comes back as the next day.
        QCOMPARE(FromOleDate(42491.9999999999), QDateTime(QDate(2016, 5, 2), QTime(0, 0)));
    }

    void wrongCharacters()
    {
        // Cell by cell: 0, 3, 4 and 6 are Chinese and wrong, giving 的, 的, 是 and 了. Cells 2 and 5
        // are typed right, and cells 1 and 7 are wrong but have Latin targets. Both strings need
        // the same length, as one index runs through both.
        const QString target = u"的a了的是的了x"_s;
        const QString typed = u"x的了yz的b了"_s;
        std::vector<CHARDATA> cells(target.size());
        for (qsizetype i = 0; i < target.size(); ++i) {
            cells[size_t(i)].target = target[i].unicode();
            cells[size_t(i)].typed = typed[i].unicode();
        }
        // Wrong Chinese targets only, in text order, duplicates kept.
        QCOMPARE(CollectWrongChars(cells.data(), cells.data() + cells.size()), u"的的是了"_s);
        // The end pointer is exclusive: cells 1 to 3 are a, 了 and 的, and only the last is both
        // Chinese and wrong.
        QCOMPARE(CollectWrongChars(cells.data() + 1, cells.data() + 4), u"的"_s);
        QCOMPARE(CollectWrongChars(cells.data(), cells.data()), QString());
    }
};

QTEST_GUILESS_MAIN(TestTestRecord)
#include "tst_testrecord.moc"
