/*
 * Tests that typed-test records survive a round trip through a profile file, kept per section,
 * ordered by speed and capped at ten. Each test starts with no file on disk, adds records through
 * AddTestRecord, and reads them back with StoredTestRecords. Two tests also look at the raw
 * RecordData value, which pins the stored byte layout as well as the API.
 */
#include "results/recordstore.h"
#include "settings/profilestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Everything except the arguments is fixed, so two calls with the same arguments give equal
// records and expected lists can be built inline.
TestRecord record(int speed, float accuracy = 90, quint32 characters = 100)
{
    TestRecord r;
    r.speed = r.speedAgain = quint16(speed);
    r.accuracy = accuracy;
    r.characters = characters;
    r.seconds = 61;
    r.startTime = 42491.25;
    return r;
}

} // namespace

class TestRecordStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test function. The directory and store outlive a single test,
    // so the old file must go or records would carry over.
    void init()
    {
        QVERIFY(dir.isValid());
        QFile::remove(dir.filePath(u"tom.tcfg"_s));
        store.SetFile(dir.filePath(u"tom.tcfg"_s));
    }

    void missingReadsAsNone() { QVERIFY(StoredTestRecords(store, u"ChiTest").isEmpty()); }

    void mergedIntoItsSection()
    {
        QVERIFY(AddTestRecord(store, u"ChiTest", record(80)));
        QVERIFY(AddTestRecord(store, u"ChiTest", record(120)));
        QVERIFY(AddTestRecord(store, u"EngTest", record(200)));
        QCOMPARE(StoredTestRecords(store, u"ChiTest"),
                 (QList<TestRecord>{record(120), record(80)}));
        QCOMPARE(StoredTestRecords(store, u"EngTest"), QList<TestRecord>{record(200)});
        QVERIFY(StoredTestRecords(store, u"OtherTest").isEmpty());

        // Stored as the letters of the byte block, low four bits first.
        QByteArray bytes;
        QVERIFY(store.GetProfileBinary(u"ChiTest", u"RecordData", bytes));
        QCOMPARE(bytes, WriteTestRecords({record(120), record(80)}));
        const QString letters = store.GetProfileString(u"ChiTest", u"RecordData", QString());
        // Two records of 24 bytes make 48 bytes, at two letters per byte.
        QCOMPARE(letters.size(), 96);
        QVERIFY(letters.startsWith(u"IHAAIHAA"_s)); // 120 = 0x78, twice
    }

    void shortBlockFromElsewhere()
    {
        // 30 bytes: one record and a remainder, which the merge drops.
        QByteArray blob = WriteTestRecords({record(50)}) + QByteArray(6, '\x7f');
        QVERIFY(store.WriteProfileBinary(u"ChiTest", u"RecordData", blob));
        QCOMPARE(StoredTestRecords(store, u"ChiTest").size(), 1);
        QVERIFY(AddTestRecord(store, u"ChiTest", record(60)));
        QByteArray bytes;
        store.GetProfileBinary(u"ChiTest", u"RecordData", bytes);
        // Two whole records; keeping the 6 stray bytes would give 54.
        QCOMPARE(bytes.size(), 48);
        QCOMPARE(StoredTestRecords(store, u"ChiTest"), (QList<TestRecord>{record(60), record(50)}));
    }

    void tenBestKept()
    {
        // Speeds run from 10 to 120 in ascending order, so the last two adds must push out 10 and
        // 20, leaving 30 as the slowest.
        for (int i = 1; i <= 12; ++i)
            QVERIFY(AddTestRecord(store, u"EngTest", record(i * 10)));
        const QList<TestRecord> stored = StoredTestRecords(store, u"EngTest");
        QCOMPARE(stored.size(), 10);
        QCOMPARE(stored.first().speed, 120);
        QCOMPARE(stored.last().speed, 30);
    }

private:
    QTemporaryDir dir;
    ProfileStore store;
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
