// libFuzzer target: the RecordData block of a test record type, both as raw
// bytes and as the letters a settings file stores, read the way the records
// dialog shows it and merged the way a finished test is.
#include "fuzzinput.h"
#include "results/recordstore.h"
#include "results/testrecord.h"
#include "settings/profilestore.h"

#include <QByteArray>
#include <algorithm>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

namespace {

void checkBlock(const QByteArray& blob)
{
    const QList<TestRecord> records = ReadTestRecords(blob);
    const qsizetype count =
        std::min<qsizetype>(blob.size() / TestRecord::Size, TestRecord::MaxStored);
    Check(records.size() == count, "record count");
    // Read and written back, every record keeps its bytes.
    Check(WriteTestRecords(records) == blob.left(count * TestRecord::Size), "records round trip");
    for (const TestRecord& r : records) {
        (void)TrimmedPercent(r.accuracy);
        (void)FromOleDate(r.startTime).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }

    TestRecord fresh;
    fresh.speed = fresh.speedAgain = 120;
    fresh.accuracy = 98.5f;
    fresh.characters = 600;
    fresh.seconds = 300;
    fresh.startTime = 45000.5;
    const QList<TestRecord> merged = ReadTestRecords(AddTestRecord(blob, fresh));
    Check(merged.size() == std::min<qsizetype>(count + 1, TestRecord::MaxStored), "merged count");
    for (qsizetype i = 1; i < merged.size(); ++i)
        Check(!IsBetterRecord(merged[i], merged[i - 1]), "merged order");
    // Stable: the new record goes after every stored one that is as good.
    const qsizetype place = std::count_if(records.begin(), records.end(), [&](const TestRecord& r) {
        return !IsBetterRecord(fresh, r);
    });
    if (place < TestRecord::MaxStored) Check(merged[place] == fresh, "new record in its place");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkBlock(bytes);
    Check(ProfileStore::DecodeBytes(ProfileStore::EncodeBytes(bytes)) == bytes,
          "letters round trip");

    // The input as the value of the key in a user's settings file.
    const QString path = FuzzInput::WriteScratch(
        u"user.tcfg"_s, "[ChiTest]\r\nRecordData=" + bytes + "\r\n[EngTest]\r\n");
    ProfileStore store;
    if (!store.SetFile(path)) return 0;
    QByteArray stored;
    store.GetProfileBinary(u"ChiTest", u"RecordData", stored);
    // Compared as bytes: a NaN accuracy equals nothing, not even itself.
    Check(WriteTestRecords(StoredTestRecords(store, u"ChiTest")) ==
              WriteTestRecords(ReadTestRecords(stored)),
          "stored records");
    checkBlock(stored);
    Check(StoredTestRecords(store, u"EngTest").isEmpty(), "missing key holds no records");
    return 0;
}
