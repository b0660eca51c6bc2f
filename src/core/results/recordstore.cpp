/*
 * Keeps the test records of each type as one binary profile value, decoded whole to list them and
 * read, merged and written back whole to add one.
 */
#include "recordstore.h"

#include "settings/profilestore.h"

using namespace Qt::StringLiterals;

namespace {
const QString RecordKey = u"RecordData"_s;
}

QList<TestRecord> StoredTestRecords(const ProfileStore& store, QStringView recordType)
{
    QByteArray blob;
    store.GetProfileBinary(recordType, RecordKey, blob);
    return ReadTestRecords(blob);
}

bool AddTestRecord(ProfileStore& store, QStringView recordType, const TestRecord& record)
{
    QByteArray blob;
    store.GetProfileBinary(recordType, RecordKey, blob);
    return store.WriteProfileBinary(recordType, RecordKey, AddTestRecord(blob, record));
}
